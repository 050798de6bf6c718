#pragma once

#include <QList>
#include <QString>

class Mensagens;
class Progresso;
class TabelaContatos;

// The bulk utilities on one base column ("Edição em massa", "Fundir colunas" and the export
// window's utilities). Each one walks a range of rows and reports on the progress door; the
// windows only collect the inputs.
class CLEdicaoMassa
{
public:
    enum class Caso { Minusculas, Maiusculas, NomeProprio };
    enum class Fusao { NaoCopiar, Copiar, Juntar };

    CLEdicaoMassa(Mensagens &mensagens, Progresso &progresso);

    // "Em tudo" (the default) selects every data cell first; "Selecionados" keeps the selection.
    bool emTudo = true;
    // The export window counts its "Processadas: " legend of a replace from 1.
    bool legendaAPartirDeUm = false;
    bool ckbComecoExistir = false;
    bool ckbFimExistir = false;

    void utilDeletarColunaVazia(TabelaContatos &gGrid, int indiceColuna);
    void utilDeletarColunaRepetida(TabelaContatos &gGrid, int indiceColuna);
    void utilAdicionarComeco(TabelaContatos &gGrid, int indiceColuna, const QString &valor);
    void utilAdicionarFim(TabelaContatos &gGrid, int indiceColuna, const QString &valor);
    void utilSubstituirColuna(TabelaContatos &gGrid, int indiceColuna, const QString &valorI, const QString &valorF);
    void utilDefinirColuna(TabelaContatos &gGrid, int indiceColuna, const QString &valor);
    void utilAlterarCase(TabelaContatos &gGrid, int indiceColuna, Caso operacao);
    void utilPrimeiroNome(TabelaContatos &gGrid, int indiceColuna);

    // "Executar ação" of the merge; true when it ran to the end.
    bool fundirColunas(TabelaContatos &gGrid, int origem, int destino, Fusao modo, bool apagarOrigem);

    // What makes two rows repeats of each other in "Eliminar repetidos": the base cell's
    // `chaveValor`. Called for many rows at once from several threads: it may only read.
    static QString chaveRepetido(const TabelaContatos &gGrid, int indiceColuna, int linha);
    // The trimmed value, compared as a number by its normalised digits when it is a phone number
    // (RegrasTelefone::chaveNumero) and as lower-cased text otherwise. Only reads.
    static QString chaveValor(const QString &valor);

    // The rules on one value (already trimmed), for the tests and the benchmark.
    static QString nomeProprio(const QString &valor);
    static QString primeiroNome(const QString &valor);

private:
    struct Faixa
    {
        int topo = 1;
        int fim = 0;
    };
    // The scope and the base-column check of every utility; no value after the error.
    bool faixa(TabelaContatos &gGrid, int indiceColuna, Faixa &saida);
    void iniciar(TabelaContatos &gGrid, const QString &legenda, const QString &legenda3 = QString());
    // Which rows of the range repeat an earlier row's key.
    static QList<bool> marcarRepetidos(const TabelaContatos &gGrid, int indiceColuna, const Faixa &f);
    // The first stage's steps of the removing utilities, one per row of the range, counting the
    // rows marked (or not marked) so far in the third legend; false on a cancel (nothing changed).
    bool percorrer(const Faixa &f, const QList<bool> &remover, bool contarRemovidas, const QString &prefixo3);
    // The second stage of the removing utilities.
    void reescrever(TabelaContatos &gGrid, const Faixa &f, const QList<bool> &remover, const QString &legenda3);
    template<typename Regra>
    void porCelula(TabelaContatos &gGrid, int indiceColuna, const QString &titulo, bool pularVazias, Regra regra);

    Mensagens &m_mensagens;
    Progresso &m_progresso;
};

// The number rules over any cell text. The input up to its first NUL is the cell; what follows
// is the mask and the country code, split at the next NUL.
#include "ApoioFuzz.h"
#include "messaging/numeros/RegrasTelefone.h"

using namespace RegrasTelefone;

namespace {
// Counts digits with the rules' own extraction, so the mask checks agree with it on what a digit
// is.
qsizetype digitos(const QString &s)
{
    return GetNumbersFromString(s).size();
}
} // namespace

// Runs one cell through the number rules and measures the results against its bare digits, d. A
// part the input lacks is read as empty, so short inputs still reach the rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString entrada = ApoioFuzz::utf8(dados, tamanho);
    const QString celula = entrada.section(QChar(0), 0, 0);
    const QString mascara = entrada.section(QChar(0), 1, 1);
    const QString codigo = entrada.section(QChar(0), 2, 2);

    const QString d = GetNumbersFromString(celula);
    FUZZ_EXIGIR(d.isEmpty() || EhNumero(d), d);
    FUZZ_EXIGIR(EhNumeroTelefone(d), d);
    EhNumeroTelefone(celula);

    const QString com9 = TelefoneAdd9(celula);
    const QString sem9 = TelefoneRemove9(celula);
    FUZZ_EXIGIR(com9.isEmpty() || EhNumero(com9), com9);
    FUZZ_EXIGIR(sem9.isEmpty() || EhNumero(sem9), sem9);
    // The sizes are signed, so only com9 growing or sem9 shrinking by more than one digit fails.
    FUZZ_EXIGIR(com9.size() - d.size() <= 1 && d.size() - sem9.size() <= 1, celula);

    const QString comCodigo = TelefoneAddCodPais(celula, codigo);
    // An empty codigo passes at once, since every string starts with the empty one.
    if (!celula.contains(QLatin1Char('+')) && !d.isEmpty())
        FUZZ_EXIGIR(comCodigo.startsWith(codigo) || comCodigo == d, comCodigo);

    const QString mascarado = TelefoneMascara(celula, mascara);
    // A mask without digits adds none, so only one leading zero may go: "0123" must come out with
    // three digits.
    if (!d.isEmpty() && digitos(mascara) == 0)
        FUZZ_EXIGIR(digitos(mascarado) == d.size() - (d.startsWith(QLatin1Char('0')) ? 1 : 0), mascarado);

    const QString formatado = verificarTelefone(celula);
    FUZZ_EXIGIR(formatado.isEmpty() || formatado.contains(QLatin1Char('-')), formatado);

    for (bool usar : {false, true}) {
        const ContatoPreparado p = prepararContato(celula, usar, codigo);
        if (p.situacao == ContatoPreparado::Situacao::Pronto)
            FUZZ_EXIGIR(!p.valor.isEmpty(), celula);
    }
    return 0;
}

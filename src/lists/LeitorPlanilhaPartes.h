#pragma once

#include "lists/LeitorPlanilha.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The readers of each part of a workbook, one by one, for the fuzz targets and the tests: the
// whole reading (`LeitorPlanilha::ler`) is these over the parts the archive holds.
namespace LeitorPlanilha::Partes {

// What a reading may still take from memory: every part inflated and every cell made is
// charged to it before it is made; no value for the free memory means no bound but the fixed ones.
class Orcamento
{
public:
    explicit Orcamento(std::optional<qint64> livre) : m_livre(livre) {}
    // False, charging nothing, when `bytes` more would not fit.
    bool gastar(qint64 bytes);
    std::optional<qint64> livre() const { return m_livre; }
    qint64 gasto() const { return m_gasto; }

private:
    std::optional<qint64> m_livre;
    qint64 m_gasto = 0;
};

// "xl/sharedStrings.xml": the texts cells of type "s" point at. No value (and `erro`) when a
// text is too long or the texts would not fit in memory.
std::optional<QStringList> textosCompartilhados(const QByteArray &xml, Orcamento &orcamento, QString &erro);
// "xl/styles.xml": the number format code of every cell style, by the style's index.
QStringList formatosDosEstilos(const QByteArray &xml);

struct FolhaXlsx
{
    QString nome; // for the messages
    QStringList compartilhados;
    QStringList formatos;
    bool data1904 = false;
};
// A sheet of an .xlsx ("xl/worksheets/sheet1.xml").
Leitura folhaXlsx(const QByteArray &xml, const FolhaXlsx &folha, Orcamento &orcamento);
// "content.xml" of an .ods: its first sheet, numbers, dates and times shown from their values and
// the number styles of `estilos` ("styles.xml", may be empty) and of content.xml itself.
Leitura conteudoOds(const QByteArray &xml, Orcamento &orcamento, const QByteArray &estilos = {});

} // namespace LeitorPlanilha::Partes

// A spreadsheet cell's number and its format code, both as a workbook may hold them. The input up
// to its first NUL is the value (as a workbook writes it), what follows is the code.
#include "ApoioFuzz.h"
#include "lists/FormatoNumeroPlanilha.h"

#include <cmath>

namespace {
// A mask: zeros and plain literals only.
bool ehMascara(const QString &codigo, int &zeros)
{
    zeros = 0;
    for (QChar c : codigo) {
        if (c == u'0')
            ++zeros;
        else if (c.isLetterOrNumber() || QStringLiteral("#?.,%/@[]\"*_;\\").contains(c))
            return false;
    }
    return zeros > 0;
}

QString digitos(const QString &s)
{
    QString d;
    for (QChar c : s) {
        if (c.isDigit())
            d += c;
    }
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    ApoioFuzz::iniciar();
    const QString entrada = ApoioFuzz::utf8(dados, tamanho);
    const QString valorTexto = entrada.section(QChar(0), 0, 0);
    const QString codigo = entrada.section(QChar(0), 1);
    bool ok = false;
    const double valor = valorTexto.toDouble(&ok);
    if (!ok)
        return 0;
    for (const bool data1904 : {false, true}) {
        const QString texto = FormatoNumeroPlanilha::textoMostrado(valor, codigo, data1904);
        FUZZ_EXIGIR(texto.size() <= 4 * codigo.size() + 400, texto);
    }
    // A whole number under a mask of zeros keeps every digit, padded to the mask (a code longer
    // than the spreadsheet programs take shows General).
    int zeros = 0;
    if (codigo.size() <= 255 && ehMascara(codigo, zeros) && valor >= 0 && valor < 1e15 && valor == std::floor(valor)) {
        const QString numero = QString::number(static_cast<qint64>(valor)).rightJustified(zeros, QLatin1Char('0'));
        const QString texto = FormatoNumeroPlanilha::textoMostrado(valor, codigo);
        FUZZ_EXIGIR(digitos(texto) == numero, texto + QStringLiteral(" / ") + codigo);
    }
    for (int id = 0; id < 60; ++id)
        FormatoNumeroPlanilha::textoMostrado(valor, FormatoNumeroPlanilha::codigoEmbutido(id));
    return 0;
}

#pragma once

#include <QString>

class CLNegGrid;
class Mensagens;
class TabelaContatos;

// The text rules by which contact numbers are recognised, reduced to digits, completed and
// formatted after the Brazilian numbering plan. Digits are the ASCII "0" to "9" only.
namespace RegrasTelefone {

// Not empty and digits only.
bool EhNumero(const QString &valor);
// Digits, blanks, "(", ")", "+", "-" and "." only; the empty text passes.
bool EhNumeroTelefone(const QString &valor);
QString GetNumbersFromString(const QString &text);
// How many leading characters of a number written for national dialling are its trunk prefix:
// "0" before the area code (0 AA NNNNNNNN[N], 11 or 12 digits), or "0" and a carrier code
// (0 CC AA NNNNNNNN[N], 13 or 14 digits); 0 for anything else ("00" begins an international call).
// Those characters go before a country code or a mask is applied.
qsizetype tamanhoPrefixoNacional(QStringView digitos);
// The digits of `telefone` without the trunk prefix.
QString digitosNacionais(const QString &telefone);
// The digits a phone number is known by however it is written, so that "+55 (11) 98700-0013",
// "5511987000013", "11 98700-0013" and "0 11 98700-0013" are one contact: the trunk prefix dropped,
// and a national number (area code and 8 or 9 digits, written without "+") given the country code
// "55" of the numbering plan these rules follow. Empty when `valor` is no phone number: a character
// other than digits and " ()+-.", or fewer than 8 digits. The ninth digit is left as written.
QString chaveNumero(QStringView valor);
// The number a text stands for, as the do-not-contact list compares numbers: its digits with the trunk prefix dropped
// ("+55 (11) 98765-4321" and "5511987654321" give the same). Empty for a text that is no phone
// number (a name, letters mixed in, no digit).
QString digitosComparaveis(const QString &texto);
// Digits only (trunk prefix dropped), with the mobile's ninth digit put in where a 12- or 10-digit
// number lacks it.
QString TelefoneAdd9(const QString &telefone);
// Digits only (trunk prefix dropped), with the ninth digit taken out of a 13- or 11-digit mobile.
QString TelefoneRemove9(const QString &telefone);
// A Brazilian mobile (country code 55) in its other form: with the ninth digit taken out when it has
// one, put in when it lacks it. Empty for anything else (other countries, landlines, other lengths).
QString outraFormaNonoDigito(const QString &numero);
// `padrao` in front of the digits (trunk prefix dropped) unless they already begin with it. A value holding "+" is
// returned untouched, and so is one without any digit (a contact's name, an empty cell).
QString TelefoneAddCodPais(const QString &telefone, const QString &padrao);
// The digits (trunk prefix, or else a leading 0, dropped) poured into the "X" placeholders of `mascara`; surplus digits
// go at the end, unused placeholders vanish. A value without digits is returned unchanged.
QString TelefoneMascara(const QString &numero, const QString &mascara);
// The number formatted as +CC (AA) NNNNN-NNNN, (AA) NNNN-NNNN, NNNNN-NNNN and so on, or the empty
// text when it does not look like a phone number.
QString verificarTelefone(QStringView telefone);

// Index of the "whatsapp" column. Without one the user picks the column, which is then renamed;
// -1 (after telling the user) when none is picked.
int getColunaWhatsapp(CLNegGrid &negGrid, TabelaContatos &aGrid, Mensagens &mensagens);

// A row's "whatsapp" value made ready for sending.
struct ContatoPreparado
{
    enum class Situacao {
        Pronto,
        Vazio,         // nothing to send to
        SemCodigoPais, // the country code is switched on but empty: the whole run stops
    };
    Situacao situacao = Situacao::Vazio;
    QString valor;
    // The code put in front of the number (empty when none was added).
    QString codigoAdicionado;
};

// Numbers are reduced to digits and get the country code when `usarCodPais` is on; names of
// saved contacts and groups are used as written. The table's cell itself is never changed.
// Signs without any digit count as an empty cell.
ContatoPreparado prepararContato(const QString &celula, bool usarCodPais, const QString &codPais);

} // namespace RegrasTelefone

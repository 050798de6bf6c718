/*
 * Checks a detached Ed25519 signature over bytes or a whole file with libsodium. Key and signature
 * are first normalised to raw bytes; malformed text becomes an empty array, which verificar
 * rejects by its length, so callers need no separate error path.
 */
#include "updates/AssinaturaInstalador.h"

#include <QFile>
#include <sodium.h>

namespace AssinaturaInstalador {

namespace {
QByteArray deHex(const QByteArray &texto, qsizetype bytes)
{
    const QByteArray limpo = texto.trimmed();
    if (limpo.size() != bytes * 2)
        return {};
    // QByteArray::fromHex skips invalid characters silently, so each one is checked beforehand.
    for (char c : limpo) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return QByteArray::fromHex(limpo);
}
} // namespace

QByteArray chaveDeHex(const QString &hex)
{
    return deHex(hex.toLatin1(), crypto_sign_PUBLICKEYBYTES);
}

QByteArray assinaturaDe(const QByteArray &publicada)
{
    // The raw form is tested before any trimming, since a raw signature may begin or end with a
    // byte that looks like a blank.
    if (publicada.size() == crypto_sign_BYTES)
        return publicada;
    return deHex(publicada, crypto_sign_BYTES);
}

bool verificar(const QByteArray &dados, const QByteArray &assinatura, const QByteArray &chave)
{
    if (sodium_init() < 0)
        return false;
    // libsodium receives bare pointers and reads fixed lengths, so a shorter array would be read
    // past its end.
    if (assinatura.size() != crypto_sign_BYTES || chave.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(assinatura.constData()),
                                       reinterpret_cast<const unsigned char *>(dados.constData()),
                                       static_cast<unsigned long long>(dados.size()),
                                       reinterpret_cast<const unsigned char *>(chave.constData())) == 0;
}

bool verificarArquivo(const QString &caminho, const QByteArray &assinatura, const QByteArray &chave)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return false;
    if (arquivo.size() == 0)
        return verificar(QByteArray(), assinatura, chave);
    uchar *mapa = arquivo.map(0, arquivo.size());
    if (!mapa)
        return verificar(arquivo.readAll(), assinatura, chave);
    // fromRawData does not copy: the mapping must stay until verificar has returned.
    const bool ok = verificar(QByteArray::fromRawData(reinterpret_cast<const char *>(mapa), arquivo.size()), assinatura, chave);
    arquivo.unmap(mapa);
    return ok;
}

} // namespace AssinaturaInstalador

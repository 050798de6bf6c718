/*
 * Makes a fresh key pair with libsodium on construction and signs data with its secret half, while
 * the public half is there as raw bytes or as hex text.
 */
#pragma once

#include <QByteArray>
#include <sodium.h>
#include <stdexcept>

// A signing key pair made for one test, and signatures with it.
struct ChavesTeste
{
    // Both buffers get their full size here because crypto_sign_keypair writes straight into them.
    QByteArray publica = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secreta = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');

    ChavesTeste()
    {
        // A repeated call returns 1, so a test may build several pairs; only a negative value
        // means failure.
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium");
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(publica.data()), reinterpret_cast<unsigned char *>(secreta.data()));
    }
    // Returns the signature alone, without the data, so a check needs both.
    QByteArray assinar(const QByteArray &dados) const
    {
        QByteArray assinatura(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(assinatura.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(dados.constData()), static_cast<unsigned long long>(dados.size()),
                             reinterpret_cast<const unsigned char *>(secreta.constData()));
        return assinatura;
    }
    QString publicaHex() const { return QString::fromLatin1(publica.toHex()); }
};

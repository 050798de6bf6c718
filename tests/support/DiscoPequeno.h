#pragma once

#include <QString>
#include <QTemporaryDir>

// A small disk of its own (a tmpfs mounted on a fresh folder) that a test can fill up, for the
// faults of a full disk. Mounting needs administrator rights: without them montado() is false
// and the test skips. The mount goes away with the object.
class DiscoPequeno
{
public:
    explicit DiscoPequeno(qint64 bytes = 2 * 1024 * 1024);
    ~DiscoPequeno();
    DiscoPequeno(const DiscoPequeno &) = delete;
    DiscoPequeno &operator=(const DiscoPequeno &) = delete;

    bool montado() const { return m_montado; }
    // Why the mount failed.
    const QString &erro() const { return m_erro; }
    QString pasta() const { return m_pasta.path(); }
    QString caminho(const QString &nome) const { return m_pasta.filePath(nome); }

    // Writes a filler file until the disk has no byte left; esvaziar() removes it.
    void encher();
    void esvaziar();

private:
    QTemporaryDir m_pasta;
    bool m_montado = false;
    QString m_erro;
};

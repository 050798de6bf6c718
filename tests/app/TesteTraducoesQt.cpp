/*
 * Installs the program's Portuguese translations into the running application, then reads texts
 * from Qt's own classes: the icon provider's type names, the file system model's column titles and
 * the labels and buttons of a folder dialog. The installation comes first because the objects are
 * built after it and take their texts from the installed translator.
 */
#include "app/TraducoesQt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

// Qt's own file and folder dialogs speak Portuguese, the columns of the folder dialog included.
TEST(TraducoesQt, dialogosDoQtSemIngles)
{
    ASSERT_TRUE(TraducoesQt::instalar(*qobject_cast<QApplication *>(QCoreApplication::instance())))
        << "qtbase_pt_BR.qm (qt6-translations-l10n) não foi encontrado";
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("listas")));

    QFileIconProvider icones;
    EXPECT_EQ(icones.type(QFileInfo(pasta.filePath(QStringLiteral("listas")))), QStringLiteral("Pasta"));
    EXPECT_EQ(icones.type(QFileInfo(QStringLiteral("/"))), QStringLiteral("Unidade"));

    QFileSystemModel modelo;
    QStringList colunas;
    for (int c = 0; c < modelo.columnCount(); ++c)
        colunas << modelo.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(colunas, QStringList({"Nome", "Tamanho", "Tipo", "Data de modificação"}));

    QFileDialog dialogo(nullptr, QStringLiteral("Selecionar pasta"), pasta.path());
    // A native dialog would be drawn by the platform and leave no QLabel or QPushButton children
    // for the searches below.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    QStringList textos;
    for (const QLabel *l : dialogo.findChildren<QLabel *>())
        textos << l->text();
    for (const QPushButton *b : dialogo.findChildren<QPushButton *>())
        textos << b->text();
    // Each English word is compared with whole entries, and text() keeps the mnemonic's ampersand,
    // so "&Choose" and "Choose" are listed separately.
    for (const char *ingles : {"Look in:", "Directory:", "Cancel", "&Choose", "Choose", "Files of type:", "Folder"})
        EXPECT_FALSE(textos.contains(QString::fromLatin1(ingles))) << ingles << ": " << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Procurar em:"))) << textos.join(QLatin1Char('|')).toStdString();
}

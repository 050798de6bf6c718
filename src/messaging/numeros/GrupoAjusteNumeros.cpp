#include "messaging/numeros/GrupoAjusteNumeros.h"

#include "lists/CLNegGrid.h"

#include <QToolButton>
#include <QVBoxLayout>

GrupoAjusteNumeros::GrupoAjusteNumeros(CLNegGrid &negGrid, Mensagens &mensagens, Progresso &progresso,
                                       TabelaContatos &tabela, QWidget *parent)
    : QGroupBox(QStringLiteral("Ajuste nos números"), parent), m_ajuste(negGrid, mensagens, progresso), m_negGrid(negGrid), m_tabela(tabela)
{
    setObjectName(QStringLiteral("grpAjusteNumeros"));
    auto *l = new QVBoxLayout(this);
    l->setSpacing(1);
    btnFormatarNumero = comando(QStringLiteral("Formatar número"),
                                QStringLiteral("Formata os números selecionados (ou toda a coluna) como +55 (11) 98765-4321; os inválidos ficam vazios"),
                                &CLAjusteNumeros::formatarNumeros);
    btnSoNumeros = comando(QStringLiteral("Deixar só números"),
                           QStringLiteral("Tira dos números selecionados (ou de toda a coluna) tudo o que não for dígito"),
                           &CLAjusteNumeros::deixarSoNumeros);
    btnMascara = comando(QStringLiteral("Máscara personalizada"),
                         QStringLiteral("Aplica aos números selecionados (ou a toda a coluna) uma máscara em que cada X é um dígito"),
                         &CLAjusteNumeros::mascaraPersonalizada);
    btnCodigo55 = comando(QStringLiteral("Adicionar cód. +55"),
                          QStringLiteral("Coloca o código do Brasil (55) nos números selecionados (ou em toda a coluna) que não o têm"),
                          &CLAjusteNumeros::adicionarCodigo55);
    btnCodigoPais = comando(QStringLiteral("Adicionar cód. país"),
                            QStringLiteral("Coloca um código de país nos números selecionados (ou em toda a coluna) que não o têm"),
                            &CLAjusteNumeros::adicionarCodigoPais);
    btnAdicionar9 = comando(QStringLiteral("Adicionar digito 9"),
                            QStringLiteral("Acrescenta o 9º dígito aos celulares selecionados (ou de toda a coluna) que não o têm"),
                            &CLAjusteNumeros::adicionarDigito9);
    btnRetirar9 = comando(QStringLiteral("Retirar digito 9"),
                          QStringLiteral("Retira o 9º dígito dos celulares selecionados (ou de toda a coluna)"), &CLAjusteNumeros::retirarDigito9);
    btnFormaValidada = comando(QStringLiteral("Usar forma validada"),
                               QStringLiteral("Põe no \"whatsapp\" a forma do número (com ou sem o 9º dígito) em que a "
                                              "validação encontrou a conta"),
                               &CLAjusteNumeros::usarFormaValidada);
    for (QToolButton *b : {btnFormatarNumero, btnSoNumeros, btnMascara, btnCodigo55, btnCodigoPais, btnAdicionar9, btnRetirar9,
                           btnFormaValidada})
        l->addWidget(b);
}

QToolButton *GrupoAjusteNumeros::comando(const QString &texto, const QString &dica,
                                         void (CLAjusteNumeros::*acao)(TabelaContatos &))
{
    auto *b = new QToolButton(this);
    b->setText(texto);
    b->setToolTip(dica);
    b->setStatusTip(dica);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [this, acao]() {
        if (!m_negGrid.listaLivre(m_tabela))
            return;
        (m_ajuste.*acao)(m_tabela);
        Q_EMIT listaAlterada();
    });
    return b;
}

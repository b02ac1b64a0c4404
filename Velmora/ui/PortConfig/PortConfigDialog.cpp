/*
 * Builds the dialog around one port form and turns the form's signalSaveSuccess() into accept().
 */
#include "PortConfigDialog.h"

#include "PortConfig.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPushButton>

namespace Velmora {

PortConfigDialog::PortConfigDialog(QWidget* parent) : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PortConfigDialogUI"));
    resize(892, 476);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* pGrid = new QGridLayout(this);
    pGrid->setObjectName(QStringLiteral("gridLayout_2"));
    pGrid->setSpacing(0);
    pGrid->setContentsMargins(0, 0, 0, 0);
    m_pPortConfig = new PortConfig(this);
    m_pPortConfig->setObjectName(QStringLiteral("widget"));
    pGrid->addWidget(m_pPortConfig, 0, 0);
    setWindowTitle(QCoreApplication::translate("PortConfigDialogUI", "Login"));

    // Changing window flags hides a visible window, so this stays ahead of the first show.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    connect(m_pPortConfig, SIGNAL(signalSaveSuccess()), this, SLOT(onSaveSuccess()));
    // The lookup goes by object name, so it depends on setupUi() naming the button
    // pushButtonClose. If the name is not found, the dialog still opens and the button is left
    // alone.
    if (auto* pClose = m_pPortConfig->findChild<QPushButton*>(QStringLiteral("pushButtonClose")))
        pClose->close();
}

PortConfigDialog::~PortConfigDialog() = default;

void PortConfigDialog::onSaveSuccess()
{
    accept();
}

} // namespace Velmora

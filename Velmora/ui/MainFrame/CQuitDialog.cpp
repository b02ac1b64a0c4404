/*
 * Puts one centred question into the content widget of the base dialog, then sets the title and
 * close button that the base class supplies.
 */
#include "CQuitDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

namespace Velmora {

CQuitDialog::CQuitDialog(QWidget* parent) : Loomkit::CBaseDialogWithBottom(parent)
{
    QWidget* pContent = GetSetUpUiWidget();
    // A name the base class already gave is kept.
    if (pContent->objectName().isEmpty())
        pContent->setObjectName(QStringLiteral("CQuitClass"));
    pContent->resize(266, 55);
    pContent->setWindowTitle(QCoreApplication::translate("CQuitClass", "CQuit"));

    // Layout and label are children of the content widget and are deleted with it, so no pointer
    // is kept.
    auto* pLayout = new QGridLayout(pContent);
    pLayout->setObjectName(QStringLiteral("gridLayout"));
    pLayout->setSpacing(6);
    pLayout->setContentsMargins(11, 11, 11, 11);
    auto* pLabel = new QLabel(pContent);
    pLabel->setObjectName(QStringLiteral("label"));
    pLabel->setAlignment(Qt::AlignCenter);
    pLabel->setText(QCoreApplication::translate("CQuitClass", "Are you sure you want to exit?"));
    pLayout->addWidget(pLabel, 0, 0);

    SetTitle(tr("Exit"));
    SetCloseBtnVisible(true);
}

CQuitDialog::~CQuitDialog() = default;

} // namespace Velmora

/*
 * Builds the about box in two steps: setupUi lays out the logo, the name row and an empty version
 * label, then the constructor picks a size from the version type and language and fills that
 * label. The steps meet through an object name, "label_10", which must stay the same in both
 * places. The settings are read once, so an open box does not follow a later change.
 */
#include "CAboutDialog.h"

#include "BuildDate.h"

#include <Datacourt/CClientPropertyMgr.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CLabel.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace Velmora {

namespace {

const char kVersion[] = "V1.1.2.50";
// Translation context of the form's texts. The title goes through tr and so is looked up under the
// class's own context instead.
const char kFormContext[] = "CAboutDialogUi";

QString formText(const char* szText)
{
    return QCoreApplication::translate(kFormContext, szText);
}

QLabel* makeCaption(QWidget* pParent, const char* szName, const char* szText)
{
    auto* pLabel = new QLabel(formText(szText), pParent);
    pLabel->setObjectName(QString::fromLatin1(szName));
    pLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    pLabel->setFixedHeight(24);
    return pLabel;
}

} // namespace

CAboutDialog::CAboutDialog(QWidget* pParent) : Loomkit::CBaseDialog(pParent)
{
    setupUi(GetSetUpUiWidget());
    SetTitle(tr("About"));
    SetCloseBtnVisible(true);

    const int nVersionType = Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->GetVersionType();
    const int nLanguage = Keel::CSingleton<Datacourt::CClientPropertyMgr>::Instance()->GetCurrentLanguage();
    // Stays invalid for a version type other than 0 and 1, and the box then keeps the size it
    // already has.
    QSize size;
    if (nVersionType == 1)
        size = QSize(360, 125);
    else if (nVersionType == 0)
        size = QSize(430, nLanguage == 1 ? 260 : 220);
    if (size.isValid()) {
        // The box keeps this size even where the form would ask for more room.
        setMinimumSize(size);
        // The minimum alone would not shrink a larger box, so the size is set as well.
        resize(size);
    }

    if (auto* pVersion = findChild<QLabel*>(QStringLiteral("label_10")))
        pVersion->setText(QString::fromLatin1(kVersion) + QStringLiteral(" build") + GetBuildDate());
}

CAboutDialog::~CAboutDialog() = default;

void CAboutDialog::setupUi(QWidget* pForm)
{
    if (pForm->objectName().isEmpty())
        pForm->setObjectName(QStringLiteral("CAboutDialogUi"));
    pForm->resize(488, 354);
    auto* pGrid = new QGridLayout(pForm);
    pGrid->setSpacing(6);
    pGrid->setContentsMargins(11, 11, 11, 11);

    auto* pLogo = new Loomkit::CLabel(pForm);
    pLogo->setObjectName(QStringLiteral("m_pLogoLabel"));
    pLogo->setPixmap(QPixmap(QStringLiteral(":/ovixhub/Title/Images/System/Title/EyeAbout.png")));
    pLogo->setAlignment(Qt::AlignCenter);
    pLogo->setMinimumWidth(60);
    pLogo->setMaximumWidth(60);
    // Spans rows 0 and 1, so the logo stands beside both text rows.
    pGrid->addWidget(pLogo, 0, 0, 2, 1);

    auto* pNameRow = new QHBoxLayout();
    pNameRow->setObjectName(QStringLiteral("horizontalLayout_15"));
    pNameRow->addWidget(makeCaption(pForm, "label_6", "Name:"));
    auto* pName = new QLabel(formText("Plakard Lite"), pForm);
    pName->setObjectName(QStringLiteral("m_pNameLabel"));
    pNameRow->addWidget(pName);
    pGrid->addLayout(pNameRow, 0, 1);

    auto* pVersionRow = new QHBoxLayout();
    pVersionRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    pVersionRow->addWidget(makeCaption(pForm, "label_9", "Version:"));
    auto* pVersion = new QLabel(pForm);
    pVersion->setObjectName(QStringLiteral("label_10"));
    pVersion->setFixedHeight(24);
    pVersionRow->addWidget(pVersion);
    pGrid->addLayout(pVersionRow, 1, 1);

    // Takes the spare height in row 2 and keeps both text rows together at the top.
    pGrid->addItem(new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 2);
}

} // namespace Velmora

/*
 * Shows the facts of one terminal beside a fresh picture of its screen. setDeviceId stores the id,
 * and refreshDetails fills the labels and connects signalGetScreenShot, so the id has to be set
 * before the frame is shown for showEvent to lead to a request. The request goes to the
 * process-wide screenshot service, and a loading label covers the frame until a picture or a
 * failure comes back; both end in showPicture. The service also reports requests made elsewhere,
 * so the handlers first compare the id with m_idDevice.
 */
#include "ViewTerminalDetails.h"

#include "ui/ScreenShot/CScreenShotObject.h"

#include <Keel/CLog.h>
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace Fleetdeck {

namespace {

// The eight facts: caption label, caption, value label.
struct SFactRow
{
    const char* szCaptionName;
    const char* szCaption;
    // Becomes the value label's object name, by which a style sheet can select it.
    const char* szValueName;
};

// The order is shared with the values array in refreshDetails: row n here captions value n there.
// The captions are only marked for translation; setupUi passes them to tr() when it builds the
// labels.
const SFactRow kFacts[] = {
    {"label_2", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Device Name:"), "labelDeviceNameR"},
    {"label_3", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Resolution:"), "labelResolutionR"},
    {"label_4", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Install type:"), "labelInstallTypeR"},
    {"label_5", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Serial Number:"), "labelSerialNumberR"},
    {"label_6", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Software version:"), "labelSoftwareVersionR"},
    {"label_7", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Hardware version:"), "labelHardwareVersionR"},
    {"label_8", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "system version:"), "labelSystemVersionR"},
    {"label_9", QT_TRANSLATE_NOOP("Fleetdeck::ViewTerminalDetails", "Register time:"), "labelRegisterTimeR"},
};
// Sizes the label array, the grid and the values array, so they follow the table. A row added here
// without a value in refreshDetails would show a blank text.
constexpr int kFactCount = int(sizeof(kFacts) / sizeof(kFacts[0]));

} // namespace

// Plain pointers to widgets that setupUi fills in. The frame is their parent and deletes them.
struct ViewTerminalDetails::SForm
{
    QLabel* labelTitle = nullptr;
    Loomkit::CIconToolButton* toolButtonClose = nullptr;
    QLabel* labelScreenShot = nullptr;
    QLabel* values[kFactCount] = {};
};

ViewTerminalDetails::ViewTerminalDetails(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CAnimationBaseFrame(pShade, pParent), ui(std::make_unique<SForm>())
{
    // Has to come first, since the lines below use the labels and the button it creates.
    setupUi();
    setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("ViewTerminalDetails.qss")},
                                          QStringLiteral(":/VLM/Qss/DeviceManage/")));
    ui->labelTitle->setText(tr("View Deivce Details"));
    ui->toolButtonClose->setIcon(QIcon(QStringLiteral(":/VLM/Images/MainFrame/close.png")));
    ui->toolButtonClose->setIconSize(QSize(24, 24));
    connect(ui->toolButtonClose, &QToolButton::clicked, this, &ViewTerminalDetails::onHideFrame);

    // Belongs to no layout, so it can lie over the whole frame; onStartGetScreenShot gives it its
    // size each time.
    m_pLoadingLabel = new QLabel(this);
    m_pLoadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    m_pLoadingLabel->setMovie(new QMovie(QStringLiteral(":/VLM/Images/Common/Loading.gif"), QByteArray(), this));
    m_pLoadingLabel->setAlignment(Qt::AlignCenter);
    m_pLoadingLabel->setAttribute(Qt::WA_TranslucentBackground);
    m_pLoadingLabel->hide();

    CScreenShotObject* pService = CScreenShotObject::Instance();
    // Connected for the life of the frame, so a picture of this terminal that another view asked
    // for is shown here too.
    connect(pService, &CScreenShotObject::signalDoScreenShotData, this, &ViewTerminalDetails::onScreenShotFinish);
    connect(pService, &CScreenShotObject::signalScreenShotFailed, this, &ViewTerminalDetails::onScreenShotFailed);
}

// Defined here because the unique_ptr needs the complete SForm to delete it.
ViewTerminalDetails::~ViewTerminalDetails() = default;

void ViewTerminalDetails::setupUi()
{
    setObjectName(QStringLiteral("ViewTerminalDetails"));
    resize(641, 821);
    setWindowTitle(QStringLiteral("ViewTerminalDetails"));
    auto* pMain = new QVBoxLayout(this);
    pMain->setObjectName(QStringLiteral("verticalLayout_2"));
    pMain->setSpacing(6);
    pMain->setContentsMargins(11, 11, 11, 11);

    auto* pTitle = new QHBoxLayout;
    pTitle->setObjectName(QStringLiteral("horizontalLayout_2"));
    pTitle->setContentsMargins(-1, -1, 0, -1);
    ui->labelTitle = new QLabel(this);
    ui->labelTitle->setObjectName(QStringLiteral("labelTitle"));
    ui->labelTitle->setFixedHeight(32);
    ui->toolButtonClose = new Loomkit::CIconToolButton(this);
    ui->toolButtonClose->setObjectName(QStringLiteral("toolButtonClose"));
    ui->toolButtonClose->setFixedSize(24, 24);
    pTitle->addWidget(ui->labelTitle);
    pTitle->addWidget(ui->toolButtonClose);
    pMain->addLayout(pTitle);

    auto* pBody = new QHBoxLayout;
    pBody->setObjectName(QStringLiteral("horizontalLayout"));
    auto* pLeft = new QVBoxLayout;
    pLeft->setObjectName(QStringLiteral("verticalLayout"));
    pLeft->setSpacing(0);
    ui->labelScreenShot = new QLabel(this);
    ui->labelScreenShot->setObjectName(QStringLiteral("labelScreenShot"));
    // This fixed size is the box showPicture scales into, so pictures of any resolution leave the
    // layout unchanged.
    ui->labelScreenShot->setFixedSize(300, 300);
    ui->labelScreenShot->setAlignment(Qt::AlignCenter);
    pLeft->addWidget(ui->labelScreenShot);
    pLeft->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    pBody->addLayout(pLeft);

    auto* pGrid = new QGridLayout;
    pGrid->setObjectName(QStringLiteral("gridLayout"));
    pGrid->setSpacing(8);
    for (int iRow = 0; iRow < kFactCount; ++iRow) {
        auto* pCaption = new QLabel(tr(kFacts[iRow].szCaption), this);
        pCaption->setObjectName(QLatin1String(kFacts[iRow].szCaptionName));
        pCaption->setMinimumHeight(24);
        pCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (iRow == kFactCount - 1)
            pCaption->setMaximumWidth(160);
        auto* pValue = new QLabel(QStringLiteral("TextLabel"), this);
        pValue->setObjectName(QLatin1String(kFacts[iRow].szValueName));
        pValue->setMinimumSize(150, 24);
        ui->values[iRow] = pValue;
        pGrid->addWidget(pCaption, iRow, 0);
        pGrid->addWidget(pValue, iRow, 1);
    }
    // Sits in row 8, below facts 0 to 7, across both columns, and takes the spare height so that
    // the facts stay together at the top.
    pGrid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), kFactCount, 0, 1, 2);
    pBody->addLayout(pGrid);
    pMain->addLayout(pBody);
    pMain->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void ViewTerminalDetails::setDeviceId(const int& idDevice)
{
    m_idDevice = idDevice;
    refreshDetails();
}

// Can be called repeatedly: it sets every value label anew and leaves a single connection for the
// picture request.
void ViewTerminalDetails::refreshDetails()
{
    // Without such a terminal the labels keep their texts and the connection at the end is not
    // made.
    const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(m_idDevice);
    if (!pDevice)
        return;
    const Datacourt::DeviceInfo info = pDevice->getDeviceInfo();
    // Until the terminal's information has been read, its registration's
    // serial number stands, and what is not known yet is left blank.
    QString strInstall;
    // Blank means the information has not been read yet; "Unknown Type" means it was read and held
    // something other than 1 or 2.
    if (info.bInformationRead) {
        switch (info.nInstallType) {
        case 1: strInstall = tr("Horizontal Screen"); break;
        case 2: strInstall = tr("Vertical Screen"); break;
        default: strInstall = tr("Unknown Type"); break;
        }
    }
    const std::string strSerialNo = info.strSerialNo.empty() ? pDevice->getDeviceParam().strSerialNo : info.strSerialNo;
    // Both sides must be known: 1920 and 1080 give "1920*1080", while a width of 0 leaves the
    // field blank.
    const QString strResolution = info.nScreenWidth > 0 && info.nScreenHeight > 0
        ? QStringLiteral("%1*%2").arg(info.nScreenWidth).arg(info.nScreenHeight)
        : QString();
    const QString values[kFactCount] = {
        Loomkit::ConvertToUnicode(pDevice->getName()),
        strResolution,
        strInstall,
        Loomkit::ConvertToUnicode(strSerialNo),
        Loomkit::ConvertToUnicode(info.strSoftwareVersion),
        Loomkit::ConvertToUnicode(info.strHardwareVersion),
        Loomkit::ConvertToUnicode(info.strSystemVersion),
        Loomkit::ConvertToUnicode(pDevice->getOnlineTime()),
    };
    for (int iRow = 0; iRow < kFactCount; ++iRow)
        ui->values[iRow]->setText(values[iRow]);
    // Removing the connection first keeps it single. Otherwise each refresh would add one, and
    // showing the frame after three refreshes would send three commands.
    disconnect(this, &ViewTerminalDetails::signalGetScreenShot, this, &ViewTerminalDetails::onStartGetScreenShot);
    connect(this, &ViewTerminalDetails::signalGetScreenShot, this, &ViewTerminalDetails::onStartGetScreenShot);
}

// Each showing asks for a new picture. Sender and receiver are the same object, so
// onStartGetScreenShot runs before the emit returns.
void ViewTerminalDetails::showEvent(QShowEvent* pEvent)
{
    CAnimationBaseFrame::showEvent(pEvent);
    emit signalGetScreenShot();
}

void ViewTerminalDetails::onStartGetScreenShot()
{
    // The -1 lets the service pick a free index. After false no signal follows that could take a
    // loading label away, so the method returns before showing one. GetErrorInfo is read on this
    // same thread, whose last error the service has set.
    if (!CScreenShotObject::Instance()->sendScreenShotCommand(m_idDevice, -1)) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(
            tr("Send device screen shot command failed.") + QStringLiteral(" ") +
                Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo(),
            this);
        return;
    }
    // The frame may have changed size since the last request, and no layout adjusts this label.
    m_pLoadingLabel->resize(size());
    m_pLoadingLabel->show();
    // Puts the label above its sibling widgets, which would otherwise be drawn over it according
    // to their order.
    m_pLoadingLabel->raise();
    m_pLoadingLabel->movie()->start();
}

// The common end of a request, for a picture and for the error image alike. The aspect ratio is
// kept: 1000 by 2000 becomes 150 by 300 in the 300 by 300 label, which centres it.
void ViewTerminalDetails::showPicture(const QImage& image)
{
    const QSize size = ui->labelScreenShot->size();
    ui->labelScreenShot->setPixmap(
        QPixmap::fromImage(image.scaled(size.width(), size.height(), Qt::KeepAspectRatio, Qt::FastTransformation)));
    m_pLoadingLabel->hide();
    m_pLoadingLabel->movie()->stop();
}

void ViewTerminalDetails::onScreenShotFinish(int idDevice, const QString& qstrScreenShotPath)
{
    if (idDevice != m_idDevice)
        return;
    KEEL_LOG_DEBUG("ViewTerminalDetails::onScreenShotFinish device %d", idDevice);
    // Loaded right away, because the next picture of this terminal replaces the file under the
    // same path.
    showPicture(QImage(qstrScreenShotPath));
}

// Time-outs and refusals are emitted on the service's own threads and arrive here queued, so the
// widgets are only touched on the GUI thread.
void ViewTerminalDetails::onScreenShotFailed(int idDevice)
{
    if (idDevice != m_idDevice)
        return;
    // Going through showPicture also takes the loading label away and stops its animation.
    showPicture(QImage(QStringLiteral(":/VLM/Images/DeviceManage/refreshError.png")));
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(tr("Screen shot timeout, please check network."),
                                                                 this);
}

} // namespace Fleetdeck

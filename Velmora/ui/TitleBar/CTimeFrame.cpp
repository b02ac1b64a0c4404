#include "CTimeFrame.h"

#include <Datacourt/CLocalUserManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>

namespace Velmora {

namespace {
// The client has one local account, the administrator registered on the first run.
const char kAccountName[] = "admin";
const int kTickMs = 1000;
} // namespace

CTimeFrame::CTimeFrame(QWidget* pParent) : QFrame(pParent)
{
    setupUi();
    m_pushButton->hide();
    readLoginTime();
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CTimeFrame::OnProcessState);
    m_pTimer->start(kTickMs);
}

CTimeFrame::~CTimeFrame() = default;

void CTimeFrame::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CTimeFrame"));
    resize(117, 32);
    setMaximumHeight(32);

    auto* pOuter = new QGridLayout(this);
    pOuter->setObjectName(QStringLiteral("gridLayout_2"));
    pOuter->setSpacing(6);
    pOuter->setContentsMargins(6, 2, 6, 2);
    pOuter->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);

    auto* pInner = new QGridLayout();
    pInner->setObjectName(QStringLiteral("gridLayout"));
    pInner->setSpacing(6);
    pInner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);

    m_pTmrLbl = new QPushButton(this);
    m_pTmrLbl->setObjectName(QStringLiteral("m_pTmrLbl"));
    m_pTmrLbl->setFixedWidth(45);
    m_pTmrLbl->setFlat(true);
    // No padding: the skin's button padding would leave too little of the
    // 45 pixels for the name.
    m_pTmrLbl->setStyleSheet(
        QStringLiteral("QPushButton {background:transparent; padding:0px;}\nQTooltip {color: rgb(0, 0, 0);}\n"));
    pInner->addWidget(m_pTmrLbl, 0, 1);

    m_pushButton = new QPushButton(this);
    m_pushButton->setObjectName(QStringLiteral("m_pushButton"));
    m_pushButton->setFixedSize(24, 24);
    pInner->addWidget(m_pushButton, 0, 3);

    pOuter->addLayout(pInner, 0, 1);
}

void CTimeFrame::readLoginTime()
{
    Datacourt::LocalUserPtr pUser = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser();
    if (!pUser) {
        KEEL_LOG_ERROR("The user area finds no logged-in user; the login time stays empty.");
        return;
    }
    m_strLoginTime =
        QDateTime::fromSecsSinceEpoch(pUser->GetLoginTime()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void CTimeFrame::OnProcessState()
{
    const QDateTime dtNow = QDateTime::currentDateTime();
    if (dtNow == m_dtLastTick)
        return;
    m_dtLastTick = dtNow;
    m_pushButton->show();
    m_strShown = QString::fromLatin1(kAccountName);
    m_pTmrLbl->setText(m_strShown);
    // The tool tip is rich text for its styling; what goes inside is escaped
    // so that it is always shown as the plain text it is.
    const QString strLogin = (tr("Login time: ") + m_strLoginTime).toHtmlEscaped();
    m_pTmrLbl->setToolTip(
        QStringLiteral("<div style=\"color:#575757; white-space:nowrap; word-wrap: break-all;\">%1</div>")
            .arg(strLogin));
}

} // namespace Velmora

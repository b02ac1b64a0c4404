#include "CUserLoginDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace Velmora {

CUserLoginDialog::CUserLoginDialog(QWidget* parent)
    : QDialog(parent)
    , m_pProgressBar(new QProgressBar(this))
    , m_pLabelStatus(new QLabel(tr("Starting..."), this))
{
    setWindowTitle(tr("Plakard Lite"));
    m_pProgressBar->setObjectName(QStringLiteral("m_pProgressBar"));
    m_pProgressBar->setRange(0, 100);
    m_pProgressBar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pLabelStatus);
    layout->addWidget(m_pProgressBar);
    resize(360, 120);
}

CUserLoginDialog::~CUserLoginDialog() = default;

void CUserLoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bInitRequested) {
        m_bInitRequested = true;
        emit SignalInit();
    }
}

void CUserLoginDialog::OnUpdateProgressBar(int nProgress)
{
    if (nProgress < 0) {
        m_pLabelStatus->setText(tr("Start-up failed."));
        reject();
        return;
    }
    m_pProgressBar->setValue(nProgress);
    if (nProgress >= 100)
        accept();
}

} // namespace Velmora

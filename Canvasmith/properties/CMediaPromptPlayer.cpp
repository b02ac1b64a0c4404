/*
 * Plays a local file through a media player that it owns as a child object, and forwards the
 * player's state changes as the prompt player's own signal.
 */
#include "properties/CMediaPromptPlayer.h"

#include <QMediaContent>
#include <QUrl>

namespace Canvasmith {

CMediaPromptPlayer::CMediaPromptPlayer(QObject* pParent) : IPromptPlayer(pParent), m_pPlayer(new QMediaPlayer(this))
{
    connect(m_pPlayer, &QMediaPlayer::stateChanged, this, &IPromptPlayer::signalStateChanged);
}

CMediaPromptPlayer::~CMediaPromptPlayer() = default;

void CMediaPromptPlayer::play(const QString& strLocalFile)
{
    m_pPlayer->setMedia(QUrl::fromLocalFile(strLocalFile));
    m_pPlayer->setVolume(80);
    m_pPlayer->play();
    // Playback begins at the start.
    m_pPlayer->setPosition(0);
}

} // namespace Canvasmith

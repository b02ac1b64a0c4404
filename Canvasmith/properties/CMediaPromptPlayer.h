// The prompt preview of the running editor: Qt Multimedia's player (through
// the system's GStreamer plug-ins) at volume 80. GUI thread.
#pragma once
#include "properties/IPromptPlayer.h"

class QMediaPlayer;

namespace Canvasmith {

class CMediaPromptPlayer : public IPromptPlayer
{
    Q_OBJECT
public:
    explicit CMediaPromptPlayer(QObject* pParent = nullptr);
    ~CMediaPromptPlayer() override;

    void play(const QString& strLocalFile) override;

private:
    QMediaPlayer* m_pPlayer = nullptr;
};

} // namespace Canvasmith

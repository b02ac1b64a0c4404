// What the window pane needs to preview an event window's audio prompt: play
// one local file from its start, and report the playing state. The pane owns
// its player; widget tests hand it a silent one. GUI thread.
#pragma once
#include <QMediaPlayer>
#include <QObject>
#include <QString>

namespace Canvasmith {

class IPromptPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~IPromptPlayer() override = default;

    // Starts the file from its beginning, stopping what played before.
    virtual void play(const QString& strLocalFile) = 0;

signals:
    // Every change of the playing state.
    void signalStateChanged(QMediaPlayer::State enumState);
};

} // namespace Canvasmith

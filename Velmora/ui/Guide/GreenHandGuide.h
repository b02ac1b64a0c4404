#pragma once
#include <QDialog>

class QLabel;
class QStackedWidget;

namespace Velmora {

// The first-use guide: six full-window pictures, shown on request from the
// help menu. Each picture has two drawn buttons whose areas react to the
// left mouse button (GuideHotSpots): one turns to the next picture, one
// closes the guide (reject); Escape closes it too. There is no way back.
// The pictures follow the client language of the client settings (English
// or Chinese); with any other language no area reacts. Over a hot spot the
// application's override cursor is the pointing hand: the caller restores
// it once after exec() returns. Owns its pages. GUI thread only.
class GreenHandGuide : public QDialog
{
    Q_OBJECT
public:
    explicit GreenHandGuide(QWidget* pParent = nullptr);
    ~GreenHandGuide() override;

    // The page shown, 0 to 5.
    int GetStep() const { return m_nStep; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void setupUi();
    void placeOnParent(QWidget* pParent);
    void applyLanguage();
    void turnPage();

    QStackedWidget* m_pStackedWidget = nullptr;
    QList<QLabel*> m_labels;
    int m_nStep = 0;
};

} // namespace Velmora

// The program editor's beginner guide: a frameless modal dialog of six
// full-size pictures shown one after the other. Each picture has a next
// area and a close area drawn into it (GuideAreas); a left click into the
// next area turns to the next picture, a click into the close area rejects
// the dialog, and so does Escape. There is no way back.
//
// The pictures come from the editor's style sheet by the labels' object
// names: "m_pLabel1_CN" to "m_pLabel6_CN" for client language 1,
// "m_pLabel1_en" to "m_pLabel6_en" for any other. Only languages 0 and 1
// have active areas. Over an area the application's override cursor is the
// pointing hand; the caller removes any left once exec() returned. Owns its
// pages; built for one run. GUI thread only.
#pragma once
#include <QDialog>
#include <QList>

class QLabel;
class QStackedWidget;

namespace Canvasmith {

class GreenHandGuide : public QDialog
{
    Q_OBJECT
public:
    // The guide is 1280 x 768, centred on a wider parent, else at its top-left corner.
    explicit GreenHandGuide(QWidget* pParent = nullptr);
    ~GreenHandGuide() override;

    // The page shown, 0 to 5.
    int step() const { return m_nStep; }
    // Shows the next page; nothing on the last one.
    void nextStep();

protected:
    // Watches the six labels; never consumes an event.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void setupUi();
    void placeOnParent(const QWidget* pParent);
    void nameLabels(int nLanguage);

    QStackedWidget* m_pStackedWidget = nullptr;
    QList<QLabel*> m_labels;
    int m_nStep = 0;
};

} // namespace Canvasmith

#pragma once
#include <Datacourt/DatacourtExport.h>

#include <QDialog>
#include <QList>

class QLabel;
class QStackedWidget;

namespace Datacourt {

// The first-use guides' dialog (the main window's and the program
// editor's): frameless and modal, six full-size pictures (1280 x 768) shown
// one after the other. On a parent that would leave less than 15 % of itself
// around the guide (a 1366 x 768 screen) the guide and its pictures are
// smaller in proportion, and so are the areas below. The pictures come from the guide's style sheet by the
// labels' object names: "m_pLabel1_CN" to "m_pLabel6_CN" for client language
// 1, "m_pLabel1_en" to "m_pLabel6_en" for language 0; what other languages
// show is the guide's choice. Each picture has a next area and a close area
// drawn into it, for languages 0 and 1 only: a left-button release in the
// next area turns to the next picture (not on the last), one in the close
// area of the step as it stands then rejects the dialog, and so does
// Escape. There is no way back. Over an area the application's override
// cursor is the pointing hand; the caller removes any left once exec()
// returned. Owns its pages; built for one run. GUI thread only.
class DATACOURT_EXPORT CGuideDialog : public QDialog
{
    Q_OBJECT
public:
    // Pictures for a client language other than 0 and 1.
    enum EOtherLanguages
    {
        NoPictures,     // the labels keep their plain names
        EnglishPictures // as language 0, without active areas
    };
    static const int kStepCount = 6;

    // Reads the style sheet from the resource path; the guide is centred on a
    // parent wider than itself, else at its top-left corner (without a
    // parent it keeps its full size).
    CGuideDialog(const QString& strStyleSheet, EOtherLanguages eOtherLanguages, QWidget* pParent);
    ~CGuideDialog() override;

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
    void nameLabels(EOtherLanguages eOtherLanguages);

    QStackedWidget* m_pStackedWidget = nullptr;
    QList<QLabel*> m_labels;
    int m_nStep = 0;
};

} // namespace Datacourt

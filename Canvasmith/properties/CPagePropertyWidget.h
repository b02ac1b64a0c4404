// The page pane: name, background colour and picture, play mode with its
// duration or count of the current page.
//
// Shown by the property area while no window is selected; bound to a page's
// page-info model, which it holds only weakly (an expired model makes every
// slot do nothing). Every edit goes straight into that model, except the
// name: a valid name is handed to the program area through
// signalPageNameChanged, which renames the tab and calls back setPageName.
// Offered controls and ranges come from the page capability.
//
// A chosen background picture is imported into the material store as a
// job on Qt's pool behind the toolkit's busy overlay; the job only imports
// and hands back the material id, which the GUI thread then stores, so the
// model is only ever touched on the GUI thread.
//
// GUI thread.
#pragma once
#include <Skillgrid/Page.h>

#include <QString>
#include <QWidget>

#include <memory>

namespace Canvasmith {

class CPageInfoDataContainer;
class CPagePropertyForm;

class CPagePropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CPagePropertyWidget(QWidget* pParent = nullptr);
    ~CPagePropertyWidget() override;

    // Binds the pane and loads the page's values; an expired reference
    // changes nothing.
    void setPageInfoDataContainer(const std::weak_ptr<CPageInfoDataContainer>& pInfo);
    // Checks the name field (blanks only: "empty"; leading, trailing or
    // doubled blanks and other white space: refused). A valid name is
    // emitted and becomes the last accepted one; a refused one puts the
    // last accepted name back, focuses the field and shows the rule.
    bool validatePageName();
    // Shows the name without signals and stores it in the model; the last
    // accepted name stays.
    void setPageName(const QString& strName);
    // Shows the offered controls with their ranges; the constructor applies
    // the editor's page capability.
    void applyPageCapability(const Skillgrid::TinyCapability::Page& pageCap);

signals:
    // A name that passed the rules.
    void signalPageNameChanged(const QString& strPageName);
    // Declared for connections by signature; never emitted (the canvas
    // follows the page-info model's own picture signal).
    void signalPageBackgroundPictureChanged(QString strPicturePath);

private slots:
    void onPageNameEditingFinished();
    void onBackgroundColorChanged();
    void onSelectBackgroundPicture();
    void onClearBackgroundPicture();
    void onPlayModeChanged(int iIndex);
    void onPlayDurationChanged(int iValue);
    void onPlayTimesChanged(int iValue);

private:
    enum class NameCheck
    {
        Valid,
        Empty,
        Whitespace,
    };
    static NameCheck checkPageName(const QString& strName);
    void refuseName(const QString& strMessage);
    void showPlayModeFields(int iMode);
    // Runs on a pool thread: imports m_strImportPath unless the store has
    // it, leaves the id in m_iImportedId or the reason in m_strImportError.
    void addBackgroundMaterial();

    std::unique_ptr<CPagePropertyForm> m_pForm;
    std::weak_ptr<CPageInfoDataContainer> m_pPageInfoDataContainer;
    QString m_strImportError;
    QString m_strImportPath;
    int m_iImportedId = 0;
    QString m_strLastPageName;
};

} // namespace Canvasmith

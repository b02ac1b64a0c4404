#pragma once
#include <Datacourt/CProgramBasicInfo.h>
#include <Datacourt/CProgramBasicInfoManagerObserver.h>
#include <Datacourt/CProgramBasicInfoMgrEvent.h>

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QVariant>

#include <memory>

namespace Velmora {

// Role numbers under which a row of CProgramListModel keeps one program.
namespace ProgramListRole {
enum : int
{
    CheckState = Qt::CheckStateRole, // 10: Qt::Unchecked when built
    CheckText = 257,                 // "" (text of the table's check-box column)
    RowNumber = 258,                 // 1-based number in the filtered order (written by the browser)
    Id = 259,                        // program id (unsigned)
    Name = 260,
    Type = 261,
    Resolution = 262, // "Landscape", "VerticalScreen" or "Custom(w*h)"
    ModTime = 263,    // ISO 8601 text
    Thumbnail = 264,  // thumbnail file path
    EditPixmap = 265,
    PreviewPixmap = 266,
    CutInPixmap = 267,
    ReleasePixmap = 268,
    SetDefaultPixmap = 269,
    PageTag = 270,   // "Page001" ... (written by the browser)
    PixelSize = 271, // QSize of the program's resolution (the cards' stand-in picture)
    EditText = 466,
    PreviewText = 467,
    CutInText = 468,
    ReleaseText = 469,
    SetDefaultText = 470
};
}

// The stored programs of the program store (Datacourt::CProgramBasicInfoManager),
// one row per program, every value a view needs kept under the roles above.
// Row order: the store's order at the last reload, later additions appended.
//
// Owns its rows. Lives on the GUI thread: its rows change only there. The
// store's events (reload, add, modify, delete) are applied as they arrive on
// the GUI thread; one arriving on another thread is handed to the GUI thread
// first. After each event signalProgramManagerEvent is emitted (GUI thread).
class CProgramListModel : public QAbstractListModel, public Datacourt::CProgramBasicInfoManagerObserver
{
    Q_OBJECT
public:
    // Registers with the program store and loads all its programs.
    explicit CProgramListModel(QObject* pParent = nullptr);
    // Unregisters (waits for a running notification) and frees the rows.
    ~CProgramListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Role 10 and roles above 256 that the row holds; otherwise invalid.
    QVariant data(const QModelIndex& index, int nRole = Qt::DisplayRole) const override;
    // Stores role 10 or a role above 256 and signals the one index.
    bool setData(const QModelIndex& index, const QVariant& value, int nRole = Qt::EditRole) override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    bool removeRows(int nRow, int nCount, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void loadAllPrograms();
    void addProgram(int nId);
    void modifyProgram(int nId);
    void deleteProgram(int nId);

    void OnProgramInfoChanged(const Param& param) override;

signals:
    void signalProgramManagerEvent(Datacourt::CProgramBasicInfoMgrEvent event);

protected:
    // Fills a row from a record; false (row untouched) when the record is gone.
    virtual bool buildProgramItem(QMap<int, QVariant>& mapItem,
                                  const std::weak_ptr<Datacourt::CProgramBasicInfo>& weakInfo) const;

private:
    void applyEvent(const Param& param);
    int findRow(int nId) const;
    static bool isStoredRole(int nRole);

    QList<QMap<int, QVariant>> m_listRows;
};

} // namespace Velmora

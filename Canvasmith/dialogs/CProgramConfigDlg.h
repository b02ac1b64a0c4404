// The new-program dialog: the operator names a program and chooses its type
// and canvas size (mode 0, "New Program"), or sees the settings of the
// program under edit again and may change its name and custom size (mode 1,
// "Modify Program"). The caller runs it with exec() and reads record() when
// it answered Accepted; the id of the record handed in is never changed.
//
// A name is refused with a tool tip at the name field when it is empty or
// blanks only, longer than 64 bytes of UTF-8 (the most a stored program
// name holds), or the name of another stored program; surrounding blanks
// are dropped. In mode 1 a type or resolution word the combos do not offer
// (a "decode" program, the two 3840-pixel sizes) is kept as it was, with
// its width and height. Owns its form. GUI thread only.
#pragma once
#include "dialogs/ProgramConfigRecord.h"

#include <Loomkit/CBaseDialogWithBottom.h>

#include <memory>

namespace Canvasmith {

class CProgramConfigForm;

class CProgramConfigDlg : public Loomkit::CBaseDialogWithBottom
{
    Q_OBJECT
public:
    enum Mode : int
    {
        NewProgram = 0,
        ModifyProgram = 1
    };
    // The most bytes of UTF-8 a program name may take.
    static constexpr int kMaxNameBytes = 64;

    CProgramConfigDlg(int nMode, const ProgramConfigRecord& record, QWidget* pParent = nullptr);
    ~CProgramConfigDlg() override;

    // The dialog's copy of the record; filled in once the dialog accepted.
    ProgramConfigRecord record() const;

public slots:
    // Shows the size boxes while the custom size is the current item.
    void onCanvasSizeChanged(int nIndex);
    // Validates the name, fills the record and accepts; stays open on a refused name.
    void onComfirmBtnClicked();

private:
    void fillCombos();
    void showRecord();
    bool validateName(const QString& strName);
    void refuseName(const QString& strText);

    int m_nMode = NewProgram;
    ProgramConfigRecord m_record;
    // Mode 1: the record's word has no item in its combo and is written back unchanged.
    bool m_bKeepType = false;
    bool m_bKeepResolution = false;
    std::unique_ptr<CProgramConfigForm> m_pForm;
};

} // namespace Canvasmith

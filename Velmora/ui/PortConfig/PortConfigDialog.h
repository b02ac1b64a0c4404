#pragma once
#include <QDialog>

namespace Velmora {

class PortConfig;

// Modal frameless dialog around one port configuration form; it accepts
// (exec() returns QDialog::Accepted) as soon as the form has saved, and
// stays open after a refused save. The form's close button is hidden.
// Owns the form (Qt child). GUI thread only.
class PortConfigDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PortConfigDialog(QWidget* parent = nullptr);
    ~PortConfigDialog() override;

    PortConfig* portConfig() const { return m_pPortConfig; }

public slots:
    void onSaveSuccess();

private:
    PortConfig* m_pPortConfig = nullptr;
};

} // namespace Velmora

#pragma once
#include <QFrame>

namespace Timeweave {

// Paints a program's picture, from the data library's image cache, scaled
// to the frame's size (aspect ratio ignored); nothing when the path cannot
// be read. GUI thread.
class CProgramItemFrame : public QFrame
{
    Q_OBJECT
public:
    explicit CProgramItemFrame(QWidget* pParent = nullptr);

    // Stores the path; the frame shows it at its next repaint.
    void setImagePath(const QString& strPath);
    QString imagePath() const { return m_strImagePath; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strImagePath;
};

} // namespace Timeweave

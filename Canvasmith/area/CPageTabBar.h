// The tab bar of the page tab strip: every tab asks for 144 x 32, whatever
// its text, so the strip can tell how many tabs fit. GUI thread.
#pragma once
#include <QTabBar>

namespace Canvasmith {

class CPageTabBar : public QTabBar
{
    Q_OBJECT
public:
    static constexpr int TabWidth = 144;
    static constexpr int TabHeight = 32;

    explicit CPageTabBar(QWidget* pParent = nullptr);

protected:
    QSize tabSizeHint(int iIndex) const override;
};

} // namespace Canvasmith

#pragma once

#include <QWidget>
#include <array>

class QTabWidget;

namespace zat::report {
class ReportViewer;
}

namespace zat::reports {

// The viewer window of the report runner: a tab strip and thirteen viewers laid over it, one
// shown at a time for the selected tab.
class frmReportesVisibles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kViewers = 13;
    explicit frmReportesVisibles(QWidget* parent = nullptr);

    QTabWidget* TabCtrl() const { return m_tabs; }
    zat::report::ReportViewer* RepViewer(int i) const { return m_viewers[size_t(i)]; }

    // Tabs
    void removeAllTabs();
    int addTab(const QString& caption);
    void setTabCaption(int i, const QString& caption);
    int tabCount() const;

    void hideViewers();
    // Shows the window, inside its frame when it has one.
    void showWindow();
    // The selected tab's viewer in front, the others hidden.
    void TabCtrl_Click();
    void applyViewerOptions(int viewer);
    void layoutViewers();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTabWidget* m_tabs;
    std::array<zat::report::ReportViewer*, kViewers> m_viewers{};
};

} // namespace zat::reports

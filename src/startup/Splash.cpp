#include "startup/Splash.h"

#include "ui/Prompt.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace zat {

frmSplash::frmSplash(const QString& version, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 128, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    auto* product = new QLabel(QStringLiteral("ZAT"), this);
    product->setObjectName(QStringLiteral("lblProducto"));
    QFont big(QStringLiteral("Arial"), 48, QFont::Bold);
    product->setFont(big);
    product->setAlignment(Qt::AlignCenter);
    auto* ver = new QLabel(version + QStringLiteral(" Date: 23-Oct-2009"), this);
    ver->setObjectName(QStringLiteral("lblVersion"));
    ver->setAlignment(Qt::AlignCenter);
    auto* status = new QLabel(QStringLiteral("Conectando con la base de datos..."), this);
    status->setObjectName(QStringLiteral("lblEstado"));
    status->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(product);
    layout->addWidget(ver);
    layout->addSpacing(20);
    layout->addWidget(status);
    setFixedSize(420, 240);

    m_previousHook = ui::setBeforePromptHook([this] {
        hide();
        if (m_previousHook)
            m_previousHook();
    });
}

frmSplash::~frmSplash()
{
    ui::setBeforePromptHook(std::move(m_previousHook));
}

} // namespace zat

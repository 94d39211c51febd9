#include "billing/ClienteCombo.h"

#include "ui/Prompt.h"

#include <QAbstractItemView>

#include <QAbstractProxyModel>
#include <QCompleter>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolTip>
#include <algorithm>

namespace zat::billing {

namespace {
// Long enough to let a name be typed without a search per key.
constexpr int kPausaMs = 150;
} // namespace

ClienteCombo::ClienteCombo(QWidget* parent) : QComboBox(parent), m_completer(new QCompleter(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // The rows are already the server's matches: shown as they come, the best one highlighted.
    m_completer->setModel(model());
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(m_completer);
    // Installed after the completer's own filter, so it sees the popup's keys first.
    m_completer->popup()->installEventFilter(this);
    // The box keeps the focus and hands the keys to its line edit itself.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
    m_pausa.setSingleShot(true);
    m_pausa.setInterval(kPausaMs);
    connect(&m_pausa, &QTimer::timeout, this, [this] { buscarPendiente(); });
    // However chosen (keys, the mouse on a match), that client is the box's.
    connect(this, &QComboBox::activated, this, [this](int row) {
        m_idElegido = itemData(row).toInt();
        m_nombreElegido = itemText(row);
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
        m_buscado = t;
        m_hayBusqueda = true;
        m_pausa.start();
    });
}

void ClienteCombo::mostrar(qint32 id, const QString& nombre)
{
    m_pausa.stop();
    m_hayBusqueda = false;
    m_idElegido = id > 0 ? id : 0;
    m_nombreElegido = id > 0 ? nombre : QString();
    const QSignalBlocker b(this);
    clear();
    if (id > 0) {
        addItem(nombre, id);
        setCurrentIndex(0);
    } else {
        setCurrentIndex(-1);
        lineEdit()->clear();
    }
    avisar(QString());
}

bool ClienteCombo::buscar(const QString& texto)
{
    return buscar(texto, true);
}

bool ClienteCombo::buscar(const QString& texto, bool abrirLista)
{
    m_pausa.stop();
    m_hayBusqueda = false;
    std::vector<OpcionFactura> list;
    QString err;
    // One row beyond the limit tells that there are more.
    if (!m_busqueda || !m_busqueda(texto, m_limite + 1, list, err)) {
        ui::showMessage(err, window()->windowTitle(), ui::PromptIcon::Critical);
        return false;
    }
    const bool mas = int(list.size()) > m_limite;
    if (mas)
        list.resize(size_t(m_limite));
    {
        const QString shown = lineEdit()->text();
        const int cursor = lineEdit()->cursorPosition();
        const QSignalBlocker b(this);
        clear();
        for (const OpcionFactura& o : list)
            addItem(o.texto, o.id);
        setCurrentIndex(-1);
        lineEdit()->setText(shown);
        lineEdit()->setCursorPosition(cursor);
    }
    if (list.empty())
        avisar(QStringLiteral("Ningún cliente coincide con \"%1\".").arg(texto.trimmed()));
    else if (mas)
        avisar(QStringLiteral("Se muestran los primeros %1 clientes que coinciden; escriba más para acotar la "
                              "búsqueda.")
                   .arg(m_limite));
    else
        avisar(QString());
    if (abrirLista && !list.empty() && hasFocus())
        abrirCoincidencias();
    return true;
}

void ClienteCombo::abrirCoincidencias()
{
    m_completer->setCompletionPrefix(lineEdit()->text());
    m_completer->complete();
    // The first match is current, Enter takes it and Down goes to the next; it is not selected,
    // which would put its name in place of what is being typed.
    m_completer->popup()->selectionModel()->setCurrentIndex(m_completer->completionModel()->index(0, 0),
                                                            QItemSelectionModel::NoUpdate);
}

void ClienteCombo::buscarPendiente()
{
    if (m_hayBusqueda)
        buscar(m_buscado);
}

bool ClienteCombo::elegirTecleado()
{
    if (m_hayBusqueda && !buscar(m_buscado, false))
        return false;
    QAbstractItemView* popup = m_completer->popup();
    int row = -1;
    if (popup->isVisible() && popup->currentIndex().isValid()) {
        const auto* proxy = qobject_cast<const QAbstractProxyModel*>(m_completer->completionModel());
        row = proxy ? proxy->mapToSource(popup->currentIndex()).row() : popup->currentIndex().row();
    }
    const QString t = lineEdit()->text().trimmed();
    if (row < 0 && !t.isEmpty() && count() > 0) {
        row = findText(t, Qt::MatchFixedString);
        if (row < 0)
            row = findData(t.toInt());
        if (row < 0)
            row = 0;
    }
    popup->hide();
    if (row < 0)
        return false;
    elegir(row);
    return true;
}

void ClienteCombo::elegir(int row)
{
    setCurrentIndex(row);
    emit activated(row);
}

void ClienteCombo::avisar(const QString& text)
{
    m_aviso = text;
    setToolTip(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), text, this);
}

bool ClienteCombo::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* popup = m_completer->popup();
    if (watched == this && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !popup->isVisible()
        && (currentIndex() < 0 || currentData().toInt() != m_idElegido || lineEdit()->text() != m_nombreElegido)) {
        // Left with text that chose nobody: the box shows again whom the record holds.
        mostrar(m_idElegido, m_nombreElegido);
    }
    if (event->type() != QEvent::KeyPress || (watched != this && watched != lineEdit() && watched != popup))
        return QComboBox::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const bool elegido = currentIndex() >= 0 && itemText(currentIndex()) == lineEdit()->text();
    switch (ke->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!lineEdit()->text().trimmed().isEmpty() && (!elegido || m_completer->popup()->isVisible())) {
            elegirTecleado();
            return true;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!elegido && !lineEdit()->text().trimmed().isEmpty())
            elegirTecleado();
        m_completer->popup()->hide();
        if (watched == popup) {
            // The focus moves on from the box, as it would with the list closed.
            QKeyEvent again(ke->type(), ke->key(), ke->modifiers(), ke->text());
            QCoreApplication::sendEvent(this, &again);
            return true;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Down:
        // The keys walk the open matches, wherever they arrive.
        if (popup->isVisible() && ke->modifiers() == Qt::NoModifier) {
            const int rows = m_completer->completionModel()->rowCount();
            const int page = std::max(1, popup->height() / std::max(1, popup->sizeHintForRow(0)) - 1);
            const int step = ke->key() == Qt::Key_Down       ? 1
                             : ke->key() == Qt::Key_Up       ? -1
                             : ke->key() == Qt::Key_PageDown ? page
                                                             : -page;
            const int at = popup->currentIndex().isValid() ? popup->currentIndex().row() + step : 0;
            popup->setCurrentIndex(m_completer->completionModel()->index(std::clamp(at, 0, rows - 1), 0));
            return true;
        }
        if (ke->key() == Qt::Key_Down && watched != popup && !popup->isVisible() && ke->modifiers() == Qt::NoModifier) {
            if (m_hayBusqueda || count() <= 1)
                buscar(m_hayBusqueda ? m_buscado : (elegido ? QString() : lineEdit()->text()));
            if (count() > 0)
                abrirCoincidencias();
            return true;
        }
        break;
    default: break;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace zat::billing

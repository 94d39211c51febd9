#pragma once

#include "billing/FacturaStore.h"

#include <QComboBox>
#include <QTimer>

#include <functional>
#include <vector>

class QCompleter;

namespace zat::billing {

// A client chosen by type-ahead over the server: the rows are those of what was typed (a
// name's beginning or a client number), at most limite() of them, never the whole register.
// Arrows walk the matches; Enter or Tab choose the highlighted one, or the best match of the
// text typed. A choice emits activated() as a choice from a list would.
class ClienteCombo : public QComboBox {
    Q_OBJECT
public:
    using Busqueda =
        std::function<bool(const QString& texto, int limite, std::vector<OpcionFactura>& list, QString& error)>;

    explicit ClienteCombo(QWidget* parent = nullptr);

    void setBusqueda(Busqueda b) { m_busqueda = std::move(b); }
    void setLimite(int n) { m_limite = n; }
    int limite() const { return m_limite; }

    // Shows one client as chosen without asking the server (a stored record's); id <= 0 clears.
    void mostrar(qint32 id, const QString& nombre);
    // Asks the server for the text's matches now; answers false with the error shown.
    bool buscar(const QString& texto);
    // What the person is told of the last search: no match, or more matches than shown.
    QString aviso() const { return m_aviso; }
    // The chosen client's number; empty when none.
    QString currentValue() const { return currentIndex() < 0 ? QString() : currentData().toString(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool buscar(const QString& texto, bool abrirLista);
    void abrirCoincidencias();
    void buscarPendiente();
    // Chooses the popup's highlighted row, else the best match of the typed text.
    bool elegirTecleado();
    void elegir(int row);
    void avisar(const QString& text);

    Busqueda m_busqueda;
    int m_limite = 50;
    QCompleter* m_completer;
    QTimer m_pausa;
    QString m_buscado;
    bool m_hayBusqueda = false;
    QString m_aviso;
    // The client last chosen or shown, put back when the box is left with text that chose none.
    qint32 m_idElegido = 0;
    QString m_nombreElegido;
};

} // namespace zat::billing

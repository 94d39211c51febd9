#pragma once

#include <QVariantMap>

namespace zat::admin {

class frmAuditoria;
class frmMensajeria;

// Opens the window in the main frame, maximised; one already open is brought forward.
// "abiertaAntes" (opened before) runs the window's deactivation first.
frmMensajeria* openFrmMensajeria(const QVariantMap& arguments = {});
frmAuditoria* openFrmAuditoria(const QVariantMap& arguments = {});

// Registers "frmMensajeria" and "frmAuditoria" with the window registry.
void registerMailWindows();

} // namespace zat::admin

# A site's first client, saved from the keyboard on a database made without the demo: the
# PJF browser opened from the main window, a new "Cliente", its activity, communication type
# and payment form added through the entry form's own "..." buttons, the VAT condition and
# currency chosen from what the migrations bring, and the save, which first asks for the
# client number. Sourced after xdisplay.sh by
# scripts that define `fail` and a function `site_sql QUERY` (psql -At on the program's
# database); the accents are typed through the dead keys of a Latin American layout.
#   zat_save_first_client MAIN_WINDOW_ID PID   the client's name is in $first_client

first_client="Cooperativa Agrícola del Sur"

# Keys one by one, with the time each window needs to take them.
zat_keys() { xdotool key --delay 150 "$@"; sleep 0.3; }

# Waits until QUERY answers EXPECTED (polled at the server, not read from the screen).
zat_wait_rows() {
  local query=$1 expected=$2 got=
  for _ in $(seq 100); do
    got=$(site_sql "$query")
    [ "$got" = "$expected" ] && return 0
    sleep 0.1
  done
  fail "after ${3:-a step}: $query answers '$got', not '$expected'"
}

# Types TEXT, where each "´x" is the acute dead key followed by x.
zat_type_accented() {
  local rest=$1 part
  while [ -n "$rest" ]; do
    part=${rest%%´*}
    [ -n "$part" ] && xdotool type --delay 30 "$part"
    [ "$part" = "$rest" ] && break
    rest=${rest#*´}
    xdotool key --delay 60 dead_acute "${rest:0:1}"
    rest=${rest:1}
  done
  sleep 0.2
}

# The table editor a "..." button opened: a new row typed into its grid, "Aceptar", then
# checked at the server and the editor closed; the entry form gets the keyboard back.
zat_add_code() {
  local title=$1 typed=$2 table=$3 column=$4 value=$5 form=$6 pid=$7 editor
  editor=$(zat_wait_window "$title" "$pid")
  xdotool windowactivate --sync "$editor" 2>/dev/null || xdotool windowfocus --sync "$editor"
  sleep 0.5
  zat_keys Insert
  zat_type_accented "$typed"
  zat_keys Return
  zat_keys alt+a
  zat_wait_rows "SELECT $column FROM $table" "$value" "the table editor $title"
  zat_keys Escape
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool windowactivate --sync "$form" 2>/dev/null || xdotool windowfocus --sync "$form"
  sleep 0.5
}

zat_save_first_client() {
  local main=$1 pid=$2 form form_title="^Alta de nueva Persona Jurídica Física - Cliente\$" id
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  sleep 0.5
  # The module bar, Administración; the function bar, PJF (Correo, Auditoría, PJF).
  zat_keys Tab; zat_keys Down; zat_keys Return; sleep 0.5
  zat_keys Tab; zat_keys Down Down; zat_keys Return; sleep 1.5
  # The browser's "Nueva PJF": Empleado, Cliente.
  zat_keys Down; zat_keys Return
  form=$(zat_wait_window "$form_title" "$pid")
  sleep 1
  zat_type_accented "Cooperativa Agr´icola del Sur"
  # The activities: list, "+", "-", "..." (the editor), then back to "+" for the new one.
  zat_keys Tab Tab Tab Tab Tab; zat_keys space
  zat_add_code "^Tipo actividad\$" "An´alisis de aguas" tipo_actividad descripcion "Análisis de aguas" "$form" "$pid"
  zat_keys shift+Tab shift+Tab; zat_keys space
  # The communications: type, value, remarks, "+", "-", "..."; the new type is chosen.
  zat_keys Tab Tab Tab Tab Tab Tab Tab Tab Tab; zat_keys space
  zat_add_code "^Tipo comunicaci" "Tel´efono" tipo_comunicacion descripcion "Teléfono" "$form" "$pid"
  zat_keys shift+Tab shift+Tab shift+Tab shift+Tab
  xdotool type --delay 30 "0341-4400000"
  zat_keys Tab Tab; zat_keys space
  # The billing terms (Alt+R, then their tab): VAT condition, CUIT, gross income, due days,
  # payment form and its "...", currency.
  zat_keys alt+r; sleep 0.5
  zat_keys ctrl+Tab
  xdotool type --delay 60 "Resp"; sleep 0.3
  zat_keys Tab Tab Tab Tab Tab; zat_keys space
  zat_add_code "^Tipo formas de pago" "Contado" tipo_formas_de_pago nombre "Contado" "$form" "$pid"
  zat_keys shift+Tab
  xdotool type --delay 60 "Cont"; sleep 0.3
  zat_keys Tab Tab
  xdotool type --delay 60 "Pes"; sleep 0.3
  zat_keys alt+g
  # The client number invoicing needs is still missing: the form says so (Enter closes its
  # message and the one that follows) and leaves the number box ready with the type chosen.
  sleep 0.5
  zat_keys Return
  sleep 0.3
  zat_keys Return
  sleep 0.3
  [ "$(site_sql "SELECT count(*) FROM pjf WHERE nombre = '$first_client'")" = 0 ] \
    || fail "a client without its number was stored"
  xdotool type --delay 60 "1001"; sleep 0.3
  zat_keys Return
  zat_keys alt+g
  # Stored: then "Desea realizar otra alta" asks, and Enter answers its default, No.
  zat_wait_rows "SELECT count(*) FROM pjf WHERE nombre = '$first_client'" 1 "Grabar"
  sleep 0.5
  zat_keys Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "$form_title" >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name "$form_title" >/dev/null 2>&1 && fail "the entry form stayed open after the save"
  id=$(site_sql "SELECT id_pjf FROM pjf WHERE nombre = '$first_client'")
  # The client as the invoice reads it: its relation, activity, communication and billing terms.
  zat_wait_rows "SELECT id_tipo_relacion FROM relacion WHERE id_pjf = $id" 2 "the save"
  zat_wait_rows "SELECT a.descripcion FROM actividades_pjf p JOIN tipo_actividad a USING (id_actividad) WHERE p.id_pjf = $id" \
    "Análisis de aguas" "the save"
  zat_wait_rows "SELECT id_tipo_registro || '|' || valor FROM registros_pjf WHERE id_pjf = $id" "9|1001" "the save"
  zat_wait_rows "SELECT t.descripcion || '|' || c.descripcion FROM comunicaciones c JOIN tipo_comunicacion t USING (id_tipo_comunicacion)
    WHERE c.id_pjf = $id" "Teléfono|0341-4400000" "the save"
  zat_wait_rows "SELECT f.nombre || '|' || i.nombre || '|' || m.nombre || '|' || c.vencimiento FROM pjf_cond_facturacion c
    JOIN tipo_formas_de_pago f ON f.id_tipo_forma_de_pago = c.id_forma_de_pago
    JOIN tipo_iva i ON i.id_tipo_iva = c.id_cond_iva JOIN tipos_de_monedas m USING (id_moneda) WHERE c.id_pjf = $id" \
    "Contado|Responsable Inscripto|Pesos|30" "the save"
}

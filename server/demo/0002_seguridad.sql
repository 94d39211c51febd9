-- Demo data: profiles, functions and reports of the permission model. The modules, their
-- full-access profiles (id 1) and the main window's functions come with the migrations
-- (0009_catalogo).
INSERT INTO perfiles (id_modulo, id_perfil, nombre, comentario, estado) VALUES
 (1, 2, 'Operador', 'Consulta y carga de PJF y correo', 1),
 (2, 2, 'Facturista', 'Emisión de comprobantes', 1),
 (4, 2, 'Consulta', 'Reportes de consulta', 0);

-- A function of the PJF browser's own bar, which the main window does not list.
INSERT INTO funciones (id_funcion, nombre, comentario, descripcion, estado, formulario, contenedor, icono, ref_app) VALUES
 (200, 'Ficha PJF', 'Imprimir ficha', 'Impresión de la ficha de PJF', 1, 'frmPjf', 'vEBarMain', '15', 'ZAT');

INSERT INTO reportes (id_reporte, comentario, archivo) VALUES
 (1, 'Ficha de PJF', 'FichaPJF.rpt'),
 (2, 'Listado de clientes', 'Clientes.rpt'),
 (3, 'Comprobantes emitidos', 'Comprobantes.rpt'),
 (4, 'Gastos por cliente', 'Gastos.rpt');

INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion) VALUES
 (1, 1, 200),
 (1, 2, 20), (1, 2, 61),
 (2, 2, 100);

INSERT INTO reportes_por_perfil (id_modulo, id_perfil, id_reporte) VALUES
 (1, 1, 1), (4, 1, 1), (4, 1, 2), (4, 1, 3), (4, 1, 4), (2, 1, 3);

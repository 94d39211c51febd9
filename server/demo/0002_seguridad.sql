-- Demo data: modules, profiles, functions and reports of the permission model.
INSERT INTO modulos (id_modulo, nombre, icono, comentario, estado, bck_color) VALUES
 (1, 'Administración', '2', 'Registro de personas y organizaciones, seguridad y mensajería', 1, 16777215),
 (2, 'Facturación', '3', 'Comprobantes, cuentas y artículos', 1, 16777215),
 (3, 'Laboratorio', '4', 'Circuito de muestras', 1, 16777215),
 (4, 'Reportes', '5', 'Reportes y consultas guardadas', 1, 16777215);

INSERT INTO perfiles (id_modulo, id_perfil, nombre, comentario, estado) VALUES
 (1, 1, 'Administrador', 'Acceso total al módulo', 1),
 (1, 2, 'Operador', 'Consulta y carga de PJF y correo', 1),
 (2, 1, 'Administrador', 'Acceso total a facturación', 1),
 (2, 2, 'Facturista', 'Emisión de comprobantes', 1),
 (3, 1, 'Jefe de Laboratorio', 'Acceso total al laboratorio', 1),
 (4, 1, 'Administrador', 'Todos los reportes', 1),
 (4, 2, 'Consulta', 'Reportes de consulta', 0);

-- Function ids are fixed numbers shared with the client's main window.
INSERT INTO funciones (id_funcion, nombre, comentario, descripcion, estado, formulario, contenedor, icono, ref_app) VALUES
 (20, 'Correo', 'Correo interno', 'Mensajes internos recibidos', 1, 'mdiform1', 'vbalOpciones', '6', 'ZAT'),
 (40, 'Auditoría', 'Eventos de auditoría', 'Registro de acciones auditadas', 1, 'mdiform1', 'vbalOpciones', '7', 'ZAT'),
 (61, 'PJF', 'Personas y organizaciones', 'Alta, modificación y consulta de PJF', 1, 'mdiform1', 'vbalOpciones', '8', 'ZAT'),
 (64, 'Seguridad', 'Administración de seguridad', 'Perfiles, funciones y usuarios', 1, 'mdiform1', 'vbalOpciones', '9', 'ZAT'),
 (100, 'Comprobantes', 'Facturación', 'Facturas, notas de débito y crédito, recibos', 1, 'mdiform1', 'vbalOpciones', '10', 'ZAT'),
 (110, 'Gastos y Adelantos', 'Movimientos de cuenta', 'Gastos y adelantos de clientes', 1, 'mdiform1', 'vbalOpciones', '11', 'ZAT'),
 (140, 'Artículos', 'Tabla de artículos', 'Artículos facturables', 1, 'mdiform1', 'vbalOpciones', '12', 'ZAT'),
 (160, 'Reportes', 'Reporteador', 'Ejecución de reportes', 1, 'mdiform1', 'vbalOpciones', '13', 'ZAT'),
 (170, 'Consultas', 'Consultas guardadas', 'Consultas con filtros', 1, 'mdiform1', 'vbalOpciones', '14', 'ZAT'),
 (200, 'Ficha PJF', 'Imprimir ficha', 'Impresión de la ficha de PJF', 1, 'frmPjf', 'vEBarMain', '15', 'ZAT');

INSERT INTO reportes (id_reporte, comentario, archivo) VALUES
 (1, 'Ficha de PJF', 'FichaPJF.rpt'),
 (2, 'Listado de clientes', 'Clientes.rpt'),
 (3, 'Comprobantes emitidos', 'Comprobantes.rpt'),
 (4, 'Gastos por cliente', 'Gastos.rpt');

INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion) VALUES
 (1, 1, 20), (1, 1, 40), (1, 1, 61), (1, 1, 64), (1, 1, 200),
 (1, 2, 20), (1, 2, 61),
 (2, 1, 100), (2, 1, 110), (2, 1, 140),
 (2, 2, 100),
 (4, 1, 160), (4, 1, 170);

INSERT INTO reportes_por_perfil (id_modulo, id_perfil, id_reporte) VALUES
 (1, 1, 1), (4, 1, 1), (4, 1, 2), (4, 1, 3), (4, 1, 4), (2, 1, 3);

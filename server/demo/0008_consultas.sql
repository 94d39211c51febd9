-- Further saved queries: every filter type (number, text, date), a query without WHERE, one
-- with GROUP BY, time stamps that may be null and a Boolean column.
INSERT INTO tipos_de_consultas (id_tipo_consulta, nombre) VALUES (4, 'Administración');
INSERT INTO consultas (id_consulta, id_tipo_consulta, nombre, query, merged_columns) VALUES
 (5, 4, 'Altas y bajas de PJF',
  'SELECT p.id_pjf, p.nombre, p.fecha_alta, p.fecha_baja, p.fecha_baja IS NULL AS activo FROM pjf p ORDER BY 1', NULL),
 (6, 4, 'Mensajes por tipo',
  'SELECT t.nombre tipo, m.fecha_enviado, m.subject asunto, decode(m.id_tipo_de_importancia, 1, ''Normal'', 2, ''Alta'', ''Otra'') importancia FROM mensajes m, tipos_de_mensajes t WHERE t.id_tipo_de_mensaje = m.id_tipo_de_mensaje ORDER BY 1, 2', '1'),
 (7, 2, 'Totales por tipo y cliente',
  'SELECT t.nombre tipo, f.nombre cliente, count(*) cantidad, sum(f.total_general) total FROM facturas_cabecera f, tipos_de_comprobantes t WHERE f.id_tipo_documento = t.id_tipo_comprobante GROUP BY t.nombre, f.nombre ORDER BY 1, 2', '1 2');
INSERT INTO consultas_filtros (id_consulta, orden, campo, campo_tabla, data_type) VALUES
 (5, 1, 'Nro. PJF', 'p.id_pjf', 1), (5, 2, 'Nombre', 'upper(p.nombre)', 2), (5, 3, 'Fecha de alta', 'p.fecha_alta', 3),
 (6, 1, 'Fecha de envío', 'm.fecha_enviado', 3), (6, 2, 'Asunto', 'upper(m.subject)', 2),
 (6, 3, 'Importancia', 'm.id_tipo_de_importancia', 1),
 (7, 1, 'Fecha de impresión', 'f.fecha_impresa', 3), (7, 2, 'Cliente', 'upper(f.nombre)', 2),
 (7, 3, 'Total del comprobante', 'f.total_general', 1);

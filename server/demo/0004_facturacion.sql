-- Demo data: vouchers in every state, account movements, mail and audit rows, saved queries.

-- A voucher with its lines; totals follow the client's computation (VAT on the rounded
-- taxed amount after discount, grand total rounded to cents, half to even).
CREATE FUNCTION zat_demo.round2(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN abs(v * 100 - trunc(v * 100)) = 0.5 AND trunc(v * 100) % 2 = 0
                THEN trunc(v * 100) / 100 ELSE round(v, 2) END
$$;

CREATE FUNCTION zat_demo.factura(p_id integer, p_ext integer, p_cliente integer, p_tipo integer,
                                 p_letra integer, p_items integer[], p_cant numeric[], p_pct numeric,
                                 p_fecha timestamp, p_impresa timestamp, p_anulada timestamp)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
    v_r1 numeric := 0; v_r2 numeric := 0; v_desc numeric; v_iva numeric := 0; v_clase integer;
    v_nombre varchar; v_nro varchar; v_dir varchar;
BEGIN
    SELECT sum(CASE WHEN i.id_tipo_item = 1 THEN zat_demo.round2(i.importe) * c END),
           sum(CASE WHEN i.id_tipo_item = 2 THEN zat_demo.round2(i.importe) * c END), min(i.id_tipo_item)
      INTO v_r1, v_r2, v_clase
      FROM unnest(p_items, p_cant) AS x(item, c) JOIN items_a_facturar i ON i.id_item = x.item;
    v_r1 := coalesce(v_r1, 0); v_r2 := coalesce(v_r2, 0);
    v_desc := (v_r1 + v_r2) * p_pct / 100;
    v_iva := CASE v_clase WHEN 1 THEN 0.21 * zat_demo.round2(v_r1 - v_desc)
                          WHEN 2 THEN 0.105 * zat_demo.round2(v_r2 - v_desc) ELSE 0 END;
    SELECT p.nombre, r.valor,
           d.calle || ' ' || d.altura || ' CP ' || d.cp || ' ' || l.nombre
      INTO v_nombre, v_nro, v_dir
      FROM pjf p
      LEFT JOIN registros_pjf r ON r.id_pjf = p.id_pjf AND r.id_tipo_registro = 9
      LEFT JOIN direccion d ON d.id_pjf = p.id_pjf AND d.id_tipo_direccion = 1
      LEFT JOIN localidades l ON l.id_localidad = d.id_localidad
     WHERE p.id_pjf = p_cliente;
    INSERT INTO facturas_cabecera (id_factura, id_factura_ext, id_pjf_cliente, nombre, direccion, fecha_impresa,
        cond_iva, cuit, id_forma_pago, forma_pago, observaciones, total_gravado_105, total_gravado_21,
        total_iva, total_general, total_letras, id_pjf_operador, id_tipo_documento, vencimiento,
        fecha_anulacion, id_pjf_anulador, id_empresa, cotizacion_dolar, id_tipo_factura, id_moneda,
        id_pjf_vendedor, descuento, id_direccion_entrega, direccion_entrega, id_telefono_contacto,
        telefono_contacto, orden, zona, remito, nro_cliente)
    SELECT p_id, p_ext, p_cliente, v_nombre, left(v_dir, 100), p_impresa, ti.nombre, c.cuit,
           c.id_forma_de_pago, fp.nombre, 'Comprobante de demostración', v_r2, v_r1, v_iva,
           zat_demo.round2(v_r1 + v_r2 - v_desc + v_iva), NULL, 1, p_tipo, p_fecha + c.vencimiento * interval '1 day',
           p_anulada, CASE WHEN p_anulada IS NOT NULL THEN 1 END, 22, 0, p_letra, 1, 122, v_desc,
           1, left(v_dir, 200), 1, '011-4000-0000', 'Cuentas a Pagar', 'Norte', ' ', v_nro
      FROM pjf_cond_facturacion c
      LEFT JOIN tipo_iva ti ON ti.id_tipo_iva = c.id_cond_iva
      LEFT JOIN tipo_formas_de_pago fp ON fp.id_tipo_forma_de_pago = c.id_forma_de_pago
     WHERE c.id_pjf = p_cliente;
    INSERT INTO facturas_detalle (id_factura, id_item, item, id_tipo_item, monto, orden, cantidad, subtotal,
                                  codigo, cant_envase, envase)
    SELECT p_id, i.id_item, i.nombre, i.id_tipo_item, i.importe, x.n, x.c, zat_demo.round2(i.importe) * x.c,
           i.codigo, 1, 'Botella 1 l'
      FROM unnest(p_items, p_cant) WITH ORDINALITY AS x(item, c, n) JOIN items_a_facturar i ON i.id_item = x.item;
END $$;

--                      id ext cliente tipo letra items        cantidades     %desc fecha                 impresa              anulada
SELECT zat_demo.factura(1, 1,   100,   1,   1,   '{1,2}',      '{2,1}',         0, '2024-03-04 10:15:00', '2024-03-04',         NULL);
SELECT zat_demo.factura(2, 2,   101,   1,   1,   '{3,10,11}',  '{1,1,2}',      10, '2024-03-11 11:40:00', '2024-03-11',         NULL);
SELECT zat_demo.factura(3, 3,   103,   1,   1,   '{5}',        '{3}',           0, '2024-04-02 09:05:00', '2024-04-02',         '2024-04-03 16:20:00');
SELECT zat_demo.factura(4, 1,   105,   1,   2,   '{6,7}',      '{1,2}',       5.5, '2024-04-15 15:00:00', '2024-04-15',         NULL);
SELECT zat_demo.factura(5, 0,   108,   1,   1,   '{1,4,12}',   '{1,1,1}',       0, '2024-05-06 08:30:00', NULL,                 NULL);
SELECT zat_demo.factura(6, 1,   100,   2,   1,   '{13,11}',    '{4,1}',         0, '2024-05-20 12:00:00', '2024-05-20',         NULL);
SELECT zat_demo.factura(7, 0,   110,   3,   1,   '{2}',        '{1}',           0, '2024-06-03 10:00:00', NULL,                 NULL);
SELECT zat_demo.factura(8, 0,   112,   4,   1,   '{14}',       '{15000}',       0, '2024-06-10 17:45:00', NULL,                 '2024-06-11 09:00:00');
SELECT zat_demo.factura(9, 0,   115,   1,   1,   '{8,9}',      '{1,1}',         0, '2024-06-24 13:10:00', NULL,                 NULL);
UPDATE facturas_cabecera SET total_letras = 'Total en letras de demostración';

-- Expenses and advances of clients; two are billed by debit note 6, one is voided.
INSERT INTO movimientos (id_movimiento, fecha, concepto, id_pjf_proveedor, id_tipo_comprobante, nro_comprobante,
    importe_total, factura_importacion, interno, id_pjf_cliente, id_nota_debito, id_empresa, fecha_anulado,
    id_pjf_anulador, id_moneda, cot_dolar, neto_gravado, neto_no_gravado, iva, percepcion_iva, percepcion_ib, id_tipo_factura)
VALUES
 (1, '2024-05-02', 'Envío de muestras por encomienda', 104, 3, '0003-00012345', 3800.00, ' ', 'INT-101', 100, 6, 22, NULL, NULL, 1, 0, 3140.50, 0, 659.50, 0, 0, 1),
 (2, '2024-05-09', 'Reactivos importados para el cliente', 109, 1, '0001-00004567', 125000.00, 'IMP-2024-88', 'INT-102', 100, 6, 22, NULL, NULL, 2, 905.50, 103305.79, 0, 21694.21, 0, 0, 1),
 (3, '2024-05-27', 'Adelanto a cuenta de análisis', 104, 2, ' ', 50000.00, ' ', ' ', 101, NULL, 22, NULL, NULL, 1, 0, 0, 50000.00, 0, 0, 0, -1),
 (4, '2024-06-05', 'Viáticos de muestreo', 116, 1, '0002-00000871', 12400.00, ' ', 'INT-103', 105, NULL, 22, '2024-06-06 10:00:00', 1, 1, 0, 10247.93, 0, 2152.07, 0, 0, 2),
 (5, '2024-06-18', 'Devolución de adelanto', 104, 4, ' ', 8000.00, ' ', ' ', 101, NULL, 22, NULL, NULL, 1, 0, 0, 8000.00, 0, 0, 0, -1),
 (6, '2024-06-20', 'Gastos de la empresa vinculada', 116, 1, '0005-00000102', 6200.00, ' ', 'INT-104', 23, NULL, 22, NULL, NULL, 1, 0, 5123.97, 0, 1076.03, 0, 0, 1);

-- Mail and audit trail.
INSERT INTO mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido, subject, body, de_pjf, a_pjf, deleted) VALUES
 (1, 1, 1, '2024-06-03 08:12:00', '1900-01-01', 'Bienvenido a ZAT', 'Su usuario ya está habilitado. Ante cualquier duda consulte a Sistemas.', 0, 2, '1900-01-01'),
 (2, 1, 2, '2024-06-04 09:30:00', '2024-06-04 10:02:00', 'Muestras pendientes', 'Quedan 12 muestras de agua sin informar de la semana pasada.', 1, 2, '1900-01-01'),
 (3, 1, 1, '2024-06-05 14:00:00', '1900-01-01', 'Cierre de facturación', 'El viernes cierra la facturación del mes.', 2, 1, '1900-01-01'),
 (4, 1, 1, '2024-06-06 11:45:00', '2024-06-06 12:00:00', 'Reunión de calidad', 'Se posterga la auditoría interna.', 1, 1, '2024-06-07 08:00:00'),
 (5, 2, 1, '2024-03-04 10:16:00', '1900-01-01', 'Alta de Factura Numero interno 1', ' ', 0, 1, '1900-01-01'),
 (6, 2, 1, '2024-04-03 16:20:00', '1900-01-01', 'Anulación de Factura Numero interno 3', ' ', 0, 1, '1900-01-01'),
 (7, 2, 2, '2024-06-01 09:00:00', '1900-01-01', 'Cambio de Clave', 'Cambio de clave desde la pantalla de Login', 0, 2, '1900-01-01'),
 (8, 2, 1, '2024-06-02 10:00:00', '1900-01-01', 'Alta de PJF100', ' ', 0, 1, '1900-01-01'),
 (9, 3, 1, '2024-06-02 10:30:00', '1900-01-01', 'Cambio en Configuración', 'Se da de alta una nueva localidad: Houston', 0, 1, '1900-01-01'),
 (10, 2, 2, '2024-06-02 11:00:00', '1900-01-01', 'Seguridad', 'Accede a pantalla de seguridad desde la de PJF', 0, 9999, '1900-01-01');

-- Saved queries with their filters.
INSERT INTO tipos_de_consultas (id_tipo_consulta, nombre) VALUES (1, 'Clientes'), (2, 'Facturación'), (3, 'Laboratorio');
INSERT INTO consultas (id_consulta, id_tipo_consulta, nombre, query, merged_columns) VALUES
 (1, 1, 'Clientes por provincia',
  'SELECT pr.nombre provincia, l.nombre localidad, p.id_pjf, p.nombre FROM pjf p, relacion r, direccion d, localidades l, provincias pr WHERE p.id_pjf = r.id_pjf AND r.id_tipo_relacion = 2 AND d.id_pjf = p.id_pjf AND d.id_localidad = l.id_localidad AND l.id_provincia = pr.id_provincia ORDER BY 1, 2, 4', '1 2'),
 (2, 1, 'Clientes con condiciones de pago',
  'SELECT p.id_pjf, p.nombre, c.vencimiento, f.nombre forma_de_pago, c.cuit FROM pjf p, pjf_cond_facturacion c, tipo_formas_de_pago f WHERE p.id_pjf = c.id_pjf AND f.id_tipo_forma_de_pago = c.id_forma_de_pago ORDER BY 2', ''),
 (3, 2, 'Comprobantes emitidos',
  'SELECT t.nombre tipo, f.id_factura, f.id_factura_ext, f.nombre cliente, f.fecha_impresa, f.total_general FROM facturas_cabecera f, tipos_de_comprobantes t WHERE f.id_tipo_documento = t.id_tipo_comprobante ORDER BY 1, 2', '1'),
 (4, 3, 'Muestras por solicitud',
  'SELECT s.id_solicitud, p.nombre, m.id_muestra, m.lote FROM solicitudes s, muestras m, pjf p WHERE s.id_solicitud = m.id_solicitud AND p.id_pjf = s.id_pjf ORDER BY 1, 3', '1 2');
INSERT INTO consultas_filtros (id_consulta, orden, campo, campo_tabla, data_type) VALUES
 (1, 1, 'Provincia', 'upper(pr.nombre)', 2), (1, 2, 'Nro. PJF', 'p.id_pjf', 1),
 (2, 1, 'Días de vencimiento', 'c.vencimiento', 1), (2, 2, 'Razón social', 'upper(p.nombre)', 2),
 (3, 1, 'Fecha de impresión', 'f.fecha_impresa', 3), (3, 2, 'Total', 'f.total_general', 1), (3, 3, 'Cliente', 'upper(f.nombre)', 2),
 (4, 1, 'Solicitud', 's.id_solicitud', 1);

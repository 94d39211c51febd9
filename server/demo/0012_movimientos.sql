-- More account movements: one in dollars, one whose concept holds a "|", and an advance and a
-- return for clients that had none, so every type shows for several clients.
INSERT INTO movimientos (id_movimiento, fecha, concepto, id_pjf_proveedor, id_tipo_comprobante, nro_comprobante,
    importe_total, factura_importacion, interno, id_pjf_cliente, id_nota_debito, id_empresa, fecha_anulado,
    id_pjf_anulador, id_moneda, cot_dolar, neto_gravado, neto_no_gravado, iva, percepcion_iva, percepcion_ib, id_tipo_factura)
VALUES
 (10, '2024-07-08', 'Reactivos de referencia importados', 109, 1, '0001-00004720', 1210.00, 'IMP-2024-97', 'INT-108', 103, NULL, 22, NULL, NULL, 2, 925.5000, 1000.00, 0, 210.00, 0, 0, 1),
 (11, '2024-07-10', 'Flete | urgente a planta', 116, 3, '0002-00000933', 3630.00, ' ', 'INT-109', 105, NULL, 22, NULL, NULL, 1, 0, 3000.00, 0, 630.00, 0, 0, 1),
 (12, '2024-07-12', 'Adelanto para muestreo de efluentes', 104, 2, ' ', 20000.00, ' ', ' ', 103, NULL, 22, NULL, NULL, 1, 0, 0, 20000.00, 0, 0, 0, -1),
 (13, '2024-07-15', 'Devolución de saldo a favor', 104, 4, ' ', 1500.00, ' ', ' ', 100, NULL, 22, NULL, NULL, 1, 0, 0, 1500.00, 0, 0, 0, -1);

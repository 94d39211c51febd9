-- More vouchers: a draft debit note that bills an expense, a draft receipt, and vouchers of
-- the second company of the house (its own series, started from the INI values).
--                      id  ext cliente tipo letra items    cantidades  %desc fecha                 impresa       anulada
SELECT zat_demo.factura(10, 0,  101,    2,   1,   '{10}',   '{1}',        0, '2024-07-01 09:00:00', NULL,         NULL);
SELECT zat_demo.factura(11, 0,  103,    4,   1,   '{14}',   '{2500}',     0, '2024-07-02 10:30:00', NULL,         NULL);
SELECT zat_demo.factura(12, 0,  105,    1,   1,   '{6}',    '{2}',       10, '2024-07-03 11:00:00', '2024-07-03', NULL);
SELECT zat_demo.factura(13, 0,  108,    1,   1,   '{1,2}',  '{1,3}',      0, '2024-07-04 12:00:00', NULL,         NULL);
SELECT zat_demo.factura(14, 2,  100,    2,   1,   '{12}',   '{1}',        0, '2024-07-05 08:00:00', '2024-07-05', '2024-07-06 09:15:00');
-- The demo builder writes company 22; 12 is the first printed invoice A of company 23.
UPDATE facturas_cabecera SET id_empresa = 23 WHERE id_factura IN (12, 13);
UPDATE facturas_cabecera SET id_factura_ext = 1 WHERE id_factura = 12;
UPDATE facturas_cabecera SET total_letras = 'Total en letras de demostración' WHERE id_factura BETWEEN 10 AND 14;

-- Expenses billed by the draft debit note 10; voided note 14 released its own.
INSERT INTO movimientos (id_movimiento, fecha, concepto, id_pjf_proveedor, id_tipo_comprobante, nro_comprobante,
    importe_total, factura_importacion, interno, id_pjf_cliente, id_nota_debito, id_empresa, fecha_anulado,
    id_pjf_anulador, id_moneda, cot_dolar, neto_gravado, neto_no_gravado, iva, percepcion_iva, percepcion_ib, id_tipo_factura)
VALUES
 (7, '2024-06-25', 'Flete de muestras refrigeradas', 104, 1, '0003-00012399', 4500.00, ' ', 'INT-105', 101, 10, 22, NULL, NULL, 1, 0, 3719.01, 0, 780.99, 0, 0, 1),
 (8, '2024-06-26', 'Insumos de muestreo', 109, 1, '0001-00004601', 2420.00, ' ', 'INT-106', 101, 10, 22, NULL, NULL, 1, 0, 2000.00, 0, 420.00, 0, 0, 1),
 (9, '2024-07-04', 'Traslado a planta', 116, 1, '0002-00000902', 1210.00, ' ', 'INT-107', 100, NULL, 22, NULL, NULL, 1, 0, 1000.00, 0, 210.00, 0, 0, 1);

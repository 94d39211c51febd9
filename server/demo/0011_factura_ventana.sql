-- Vouchers of the second company in the states the first one has: a printed credit note, a
-- printed one voided, a draft receipt and a voided receipt.
--                      id  ext cliente tipo letra items    cantidades  %desc fecha                 impresa       anulada
SELECT zat_demo.factura(15, 1,  110,    3,   1,   '{2}',    '{1}',        0, '2024-07-08 10:00:00', '2024-07-08', '2024-07-09 11:30:00');
SELECT zat_demo.factura(16, 2,  112,    3,   1,   '{3}',    '{1}',        0, '2024-07-10 09:20:00', '2024-07-10', NULL);
SELECT zat_demo.factura(17, 0,  115,    4,   1,   '{14}',   '{4000}',     0, '2024-07-11 15:00:00', NULL,         NULL);
SELECT zat_demo.factura(18, 0,  100,    4,   1,   '{14}',   '{1200}',     0, '2024-07-12 16:10:00', NULL,         '2024-07-13 08:45:00');
UPDATE facturas_cabecera SET id_empresa = 23, total_letras = 'Total en letras de demostración'
 WHERE id_factura BETWEEN 15 AND 18;

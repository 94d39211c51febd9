-- The conditions before VAT (Condición frente al IVA) a client's billing terms name and each
-- voucher copies by name. The list is fixed by the national tax rules, not by a site, and no
-- window edits it, so a new database must carry it: without it no client could be saved.
-- Rows a database already holds under these ids are kept as they are.
INSERT INTO tipo_iva (id_tipo_iva, nombre) VALUES
 (1, 'Responsable Inscripto'), (2, 'Monotributista'), (3, 'Exento'), (4, 'Consumidor Final'),
 (5, 'No Responsable')
ON CONFLICT DO NOTHING;

-- Captions of the payment forms' table editor.
INSERT INTO alias_de_campos (tabla, campo, alias) VALUES
 ('TIPO_FORMAS_DE_PAGO', 'NOMBRE', 'Forma de Pago')
ON CONFLICT DO NOTHING;

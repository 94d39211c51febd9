-- Rows the client names by fixed number: without them a new database cannot audit (every
-- message row references its type), lists no functions in the main window and offers no
-- voucher types. Rows a database already holds under these ids are kept as they are.

INSERT INTO tipos_de_mensajes (id_tipo_de_mensaje, nombre) VALUES
 (1, 'Correo'), (2, 'Evento de Auditoría'), (3, 'Cambio de Configuración')
ON CONFLICT DO NOTHING;

-- Relation types: employee, client, supplier, listed with the sign-in company, company of
-- the house.
INSERT INTO tipo_relacion (id_tipo_relacion, nombre, descripcion) VALUES
 (1, 'Empleado', 'Personal en relación de dependencia'),
 (2, 'Cliente', 'Clientes a los que se factura'),
 (4, 'Proveedor', 'Proveedores de insumos y servicios'),
 (5, 'Empresa Vinculada', 'Empresa listada junto a los clientes en gastos'),
 (10, 'Empresa', 'Empresas del grupo')
ON CONFLICT DO NOTHING;

-- The client number vouchers print and the VAT flag of a client.
INSERT INTO tipo_registro (id_tipo_registro, nombre, descripcion) VALUES
 (9, 'Nro. Cliente', 'Número de cliente impreso en los comprobantes'),
 (10, 'Sujeto IVA', 'Indica si el cliente tributa IVA (0 = exento)')
ON CONFLICT DO NOTHING;

-- A voucher's fiscal address is the client's address of type 1; its sellers are employees
-- of department 3.
INSERT INTO tipo_direccion (id_tipo_direccion, id_tipo_relacion, descripcion) VALUES (1, 2, 'Fiscal')
ON CONFLICT DO NOTHING;
INSERT INTO tipo_departamentos (id_tipo_departamento, nombre) VALUES (3, 'Ventas')
ON CONFLICT DO NOTHING;

-- Vouchers: types, letters (their names are part of the numbering settings' keys), the two
-- currencies (2 asks for a dollar rate) and the two VAT classes of the articles.
INSERT INTO tipos_de_comprobantes (id_tipo_comprobante, nombre) VALUES
 (1, 'Factura'), (2, 'Nota de Débito'), (3, 'Nota de Crédito'), (4, 'Recibo')
ON CONFLICT DO NOTHING;
INSERT INTO tipos_de_facturas (id_tipo_factura, nombre) VALUES (1, 'A'), (2, 'B'), (3, 'C')
ON CONFLICT DO NOTHING;
INSERT INTO tipos_de_monedas (id_moneda, abreviatura, nombre) VALUES
 (1, '$', 'Pesos'), (2, 'U$S', 'Dólares Estadounidenses')
ON CONFLICT DO NOTHING;
INSERT INTO tipos_de_items (id_tipo_de_item, nombre) VALUES (1, 'Gravado 21%'), (2, 'Gravado 10.5%')
ON CONFLICT DO NOTHING;

-- The master account of the application file signs in as PJF 9999; the audit window lists
-- only rows whose addressee is a PJF.
INSERT INTO pjf (id_pjf, nombre, usuario, clave, id_perfil) VALUES (9999, 'Usuario Maestro', NULL, NULL, 1)
ON CONFLICT DO NOTHING;
INSERT INTO relacion (id_pjf, id_tipo_relacion)
SELECT 9999, 1 WHERE NOT EXISTS (SELECT 1 FROM relacion WHERE id_pjf = 9999)
  AND EXISTS (SELECT 1 FROM pjf WHERE id_pjf = 9999 AND usuario IS NULL);

-- Functions of the main window (formulario MDIForm1, contenedor vbalOpciones): the client
-- opens a window by each id. 130 has no window and stays inactive.
INSERT INTO funciones (id_funcion, nombre, comentario, descripcion, estado, formulario, contenedor, icono, ref_app) VALUES
 (20, 'Correo', 'Correo interno', 'Mensajes internos recibidos', 1, 'mdiform1', 'vbalOpciones', '6', 'ZAT'),
 (40, 'Auditoría', 'Eventos de auditoría', 'Registro de acciones auditadas', 1, 'mdiform1', 'vbalOpciones', '7', 'ZAT'),
 (61, 'PJF', 'Personas y organizaciones', 'Alta, modificación y consulta de PJF', 1, 'mdiform1', 'vbalOpciones', '8', 'ZAT'),
 (64, 'Seguridad', 'Administración de seguridad', 'Perfiles, funciones y usuarios', 1, 'mdiform1', 'vbalOpciones', '9', 'ZAT'),
 (100, 'Comprobantes', 'Facturación', 'Facturas, notas de débito y crédito, recibos', 1, 'mdiform1', 'vbalOpciones', '10', 'ZAT'),
 (110, 'Gastos y Adelantos', 'Movimientos de cuenta', 'Gastos y adelantos de clientes', 1, 'mdiform1', 'vbalOpciones', '11', 'ZAT'),
 (130, 'Reservada', 'Sin ventana', 'Número reservado; no abre ninguna ventana', 0, 'mdiform1', 'vbalOpciones', NULL, 'ZAT'),
 (140, 'Artículos', 'Tabla de artículos', 'Artículos facturables', 1, 'mdiform1', 'vbalOpciones', '12', 'ZAT'),
 (160, 'Reportes', 'Reporteador', 'Ejecución de reportes', 1, 'mdiform1', 'vbalOpciones', '13', 'ZAT'),
 (170, 'Consultas', 'Consultas guardadas', 'Consultas con filtros', 1, 'mdiform1', 'vbalOpciones', '14', 'ZAT')
ON CONFLICT DO NOTHING;

-- The modules with one full-access profile each, granted the module's functions. A module
-- the database already has keeps its own profiles and grants: an upgrade never widens them.
DO $$
DECLARE
    m record;
BEGIN
    FOR m IN SELECT * FROM (VALUES
        (1, 'Administración', '2', 'Registro de personas y organizaciones, seguridad y mensajería',
            'Administrador', 'Acceso total al módulo', ARRAY[20, 40, 61, 64]),
        (2, 'Facturación', '3', 'Comprobantes, cuentas y artículos',
            'Administrador', 'Acceso total a facturación', ARRAY[100, 110, 140]),
        -- The sample workflow is run by the laboratory's own programs on this database.
        (3, 'Laboratorio', '4', 'Circuito de muestras: se opera desde los programas del laboratorio; ZAT no tiene funciones en este módulo',
            'Jefe de Laboratorio', 'Acceso total al laboratorio', ARRAY[]::integer[]),
        (4, 'Reportes', '5', 'Reportes y consultas guardadas',
            'Administrador', 'Todos los reportes', ARRAY[160, 170])
    ) AS v(id, nombre, icono, comentario, perfil, perfil_comentario, funciones)
    LOOP
        INSERT INTO modulos (id_modulo, nombre, icono, comentario, estado, bck_color)
        VALUES (m.id, m.nombre, m.icono, m.comentario, 1, 16777215)
        ON CONFLICT DO NOTHING;
        IF FOUND THEN
            INSERT INTO perfiles (id_modulo, id_perfil, nombre, comentario, estado)
            VALUES (m.id, 1, m.perfil, m.perfil_comentario, 1)
            ON CONFLICT DO NOTHING;
            INSERT INTO funciones_por_perfil (id_modulo, id_perfil, id_funcion)
            SELECT m.id, 1, f FROM unnest(m.funciones) f
            ON CONFLICT DO NOTHING;
        END IF;
    END LOOP;
END $$;

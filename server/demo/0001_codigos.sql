-- Demo data: code tables.

INSERT INTO paises (id_pais, nombre) VALUES
 (1, 'Argentina'), (2, 'Uruguay'), (3, 'Chile'), (4, 'Brasil'), (5, 'Paraguay'),
 (6, 'Bolivia'), (7, 'España'), (8, 'Estados Unidos');

INSERT INTO provincias (id_provincia, id_pais, nombre) VALUES
 (1, 1, 'Buenos Aires'), (2, 1, 'Ciudad Autónoma de Buenos Aires'), (3, 1, 'Córdoba'),
 (4, 1, 'Santa Fe'), (5, 1, 'Mendoza'), (6, 1, 'Entre Ríos'), (7, 1, 'Tucumán'),
 (8, 1, 'Neuquén'), (9, 1, 'Salta'), (10, 1, 'Río Negro'),
 (11, 2, 'Montevideo'), (12, 2, 'Canelones'), (13, 2, 'Colonia'),
 (14, 3, 'Región Metropolitana'), (15, 3, 'Valparaíso'),
 (16, 4, 'São Paulo'), (17, 4, 'Rio Grande do Sul'),
 (18, 5, 'Central'), (19, 6, 'Santa Cruz'), (20, 7, 'Madrid'), (21, 8, 'Texas');

INSERT INTO localidades (id_localidad, id_provincia, id_pais, nombre) VALUES
 (1, 1, 1, 'La Plata'), (2, 1, 1, 'Mar del Plata'), (3, 1, 1, 'Bahía Blanca'),
 (4, 1, 1, 'San Isidro'), (5, 1, 1, 'Quilmes'), (6, 1, 1, 'Pergamino'),
 (7, 2, 1, 'Palermo'), (8, 2, 1, 'Belgrano'), (9, 2, 1, 'San Nicolás'), (10, 2, 1, 'Caballito'),
 (11, 3, 1, 'Córdoba'), (12, 3, 1, 'Río Cuarto'), (13, 3, 1, 'Villa María'),
 (14, 4, 1, 'Rosario'), (15, 4, 1, 'Santa Fe'), (16, 4, 1, 'Rafaela'),
 (17, 5, 1, 'Mendoza'), (18, 5, 1, 'San Rafael'), (19, 6, 1, 'Paraná'), (20, 6, 1, 'Concordia'),
 (21, 7, 1, 'San Miguel de Tucumán'), (22, 8, 1, 'Neuquén'), (23, 9, 1, 'Salta'),
 (24, 10, 1, 'Bariloche'), (25, 11, 2, 'Montevideo'), (26, 12, 2, 'Las Piedras'),
 (27, 13, 2, 'Colonia del Sacramento'), (28, 14, 3, 'Santiago'), (29, 15, 3, 'Valparaíso'),
 (30, 16, 4, 'São Paulo'), (31, 17, 4, 'Porto Alegre'), (32, 18, 5, 'Asunción'),
 (33, 19, 6, 'Santa Cruz de la Sierra'), (34, 20, 7, 'Madrid'), (35, 21, 8, 'Houston');

-- Relation types 1, 2, 4, 5 and 10, register types 9 and 10, address type 1, department 3,
-- the voucher types, letters, currencies, VAT classes and message types come with the
-- migrations (0009_catalogo), the VAT conditions too (0050_condiciones_iva).
INSERT INTO tipo_relacion (id_tipo_relacion, nombre, descripcion) VALUES
 (3, 'Contacto', 'Personas de contacto de clientes y proveedores'),
 (6, 'Organismo', 'Organismos oficiales y de control');

INSERT INTO tipo_registro (id_tipo_registro, nombre, descripcion) VALUES
 (1, 'DNI', 'Documento Nacional de Identidad'),
 (2, 'CUIT', 'Clave Única de Identificación Tributaria'),
 (3, 'CUIL', 'Clave Única de Identificación Laboral'),
 (4, 'Pasaporte', 'Pasaporte'),
 (5, 'LE', 'Libreta de Enrolamiento'),
 (6, 'LC', 'Libreta Cívica'),
 (7, 'Legajo', 'Número de legajo interno'),
 (8, 'Matrícula', 'Matrícula profesional');

INSERT INTO tipo_actividad (id_actividad, descripcion) VALUES
 (1, 'Agroindustria'), (2, 'Alimentos y Bebidas'), (3, 'Farmacéutica'), (4, 'Petróleo y Gas'),
 (5, 'Minería'), (6, 'Química'), (7, 'Medio Ambiente'), (8, 'Servicios'), (9, 'Gobierno'),
 (10, 'Laboratorio'), (11, 'Comercio'), (12, 'Construcción');

INSERT INTO tipo_direccion (id_tipo_direccion, id_tipo_relacion, descripcion) VALUES
 (2, 2, 'Entrega'), (3, 2, 'Administración'), (4, 2, 'Planta'),
 (5, 1, 'Particular'), (6, 1, 'Laboral'),
 (7, 4, 'Comercial'), (8, 4, 'Depósito'),
 (9, 10, 'Sede Central'), (10, 10, 'Sucursal'),
 (11, 3, 'Laboral'), (12, 5, 'Legal'), (13, 6, 'Oficina');

INSERT INTO tipo_comunicacion (id_tipo_comunicacion, descripcion) VALUES
 (1, 'Teléfono'), (2, 'Celular'), (3, 'Fax'), (4, 'E-mail'), (5, 'Página Web'), (6, 'Interno');

INSERT INTO tipo_estado_civil (id_estado_civil, descripcion) VALUES
 (1, 'Soltero/a'), (2, 'Casado/a'), (3, 'Divorciado/a'), (4, 'Viudo/a'), (5, 'Unión convivencial');

INSERT INTO tipo_titulos (id_titulo, descripcion) VALUES
 (1, 'Licenciado en Química'), (2, 'Bioquímico'), (3, 'Ingeniero Químico'), (4, 'Técnico Químico'),
 (5, 'Contador Público'), (6, 'Licenciado en Biología'), (7, 'Ingeniero Agrónomo');

INSERT INTO tipo_estudios (id_estudio, descripcion) VALUES
 (1, 'Primario'), (2, 'Secundario'), (3, 'Terciario'), (4, 'Universitario'), (5, 'Posgrado');

INSERT INTO tipo_foto (id_tipo_foto, descripcion) VALUES
 (1, 'Foto Carnet'), (2, 'Firma'), (3, 'Documento Frente'), (4, 'Documento Dorso');

INSERT INTO tipo_capacitacion (id_tipo_capacitacion, descripcion) VALUES
 (1, 'Seguridad e Higiene'), (2, 'Calidad'), (3, 'Técnica Analítica'), (4, 'Informática'), (5, 'Idiomas');

INSERT INTO tipo_duracion (id_tipo_duracion, descripcion) VALUES
 (1, 'Horas'), (2, 'Días'), (3, 'Semanas'), (4, 'Meses'), (5, '%');

INSERT INTO capacitaciones (id_capacitacion, id_tipo_capacitacion, nombre, organizador, domicilio, duracion, id_tipo_duracion) VALUES
 (1, 1, 'Manejo de Sustancias Peligrosas', 'Instituto Argentino de Seguridad', 'Av. de Mayo 1370, CABA', '16', 1),
 (2, 1, 'Uso de Extintores', 'Bomberos Voluntarios', 'Quilmes', '4', 1),
 (3, 2, 'Norma ISO/IEC 17025', 'IRAM', 'Perú 552, CABA', '3', 2),
 (4, 2, 'Auditor Interno de Calidad', 'IRAM', 'Perú 552, CABA', '5', 2),
 (5, 3, 'Cromatografía Gaseosa', 'Agilent Technologies', 'Olivos', '2', 3),
 (6, 3, 'Espectrometría de Absorción Atómica', 'Universidad Nacional de La Plata', 'La Plata', '6', 3),
 (7, 3, 'Validación de Métodos', 'INTI', 'San Martín', '24', 1),
 (8, 4, 'Planilla de Cálculo Avanzada', 'Centro de Capacitación Informática', 'CABA', '20', 1),
 (9, 5, 'Inglés Técnico', 'Instituto Cultural Argentino Norteamericano', 'Maipú 672, CABA', '8', 4);

INSERT INTO tipo_familiar (id_tipo_familiar, descripcion) VALUES
 (1, 'Cónyuge'), (2, 'Hijo/a'), (3, 'Padre'), (4, 'Madre'), (5, 'Hermano/a');

INSERT INTO tipo_perfiles_usr (id_perfil, descripcion) VALUES
 (1, 'Supervisor'), (2, 'Operador'), (3, 'Consulta');

INSERT INTO tipo_departamentos (id_tipo_departamento, nombre) VALUES
 (1, 'Dirección'), (2, 'Administración'), (4, 'Laboratorio Químico'),
 (5, 'Microbiología'), (6, 'Recepción de Muestras'), (7, 'Sistemas'), (8, 'Calidad');

INSERT INTO tipos_de_estados (id_estado, id_tipo_relacion, nombre, descripcion) VALUES
 (1, 2, 'Activo', 'Cliente con operaciones vigentes'),
 (2, 2, 'Moroso', 'Cliente con deuda vencida'),
 (3, 2, 'Suspendido', 'Cliente sin crédito'),
 (4, 2, 'Inactivo', 'Cliente sin operaciones en el último año'),
 (5, 1, 'En actividad', 'Empleado en funciones'),
 (6, 1, 'Licencia', 'Empleado de licencia'),
 (7, 1, 'Vacaciones', 'Empleado de vacaciones'),
 (8, 4, 'Homologado', 'Proveedor aprobado por Calidad'),
 (9, 4, 'En evaluación', 'Proveedor en período de evaluación'),
 (10, 10, 'Operativa', 'Empresa operativa'),
 (11, 3, 'Vigente', 'Contacto vigente'),
 (12, 5, 'Vigente', 'Empresa vinculada vigente'),
 (13, 6, 'Vigente', 'Organismo vigente');

INSERT INTO tipo_inter_relaciones (id_tipo_inter_relacion, nombre, descripcion, id_tipo_relacionado) VALUES
 (1, 'Casa Matriz', 'Es casa matriz de', -1), (-1, 'Sucursal', 'Es sucursal de', 1),
 (2, 'Contacto', 'Tiene como contacto a', -2), (-2, 'Representa', 'Es contacto de', 2),
 (3, 'Factura a', 'Factura a nombre de', -3), (-3, 'Pagador', 'Paga las facturas de', 3),
 (4, 'Controla', 'Es organismo de control de', -4), (-4, 'Controlado', 'Es controlado por', 4);

INSERT INTO tipo_formas_de_pago (id_tipo_forma_de_pago, nombre) VALUES
 (1, 'Contado'), (2, 'Cheque'), (3, 'Transferencia Bancaria'), (4, 'Cuenta Corriente 30 días'),
 (5, 'Cuenta Corriente 60 días'), (6, 'Tarjeta de Crédito');

INSERT INTO items_a_facturar (id_item, codigo, nombre, id_tipo_item, importe, orden) VALUES
 (1, 'AN-001', 'Análisis fisicoquímico de agua', 1, 8500.00, 1),
 (2, 'AN-002', 'Análisis bacteriológico de agua', 1, 6200.00, 2),
 (3, 'AN-003', 'Determinación de metales pesados', 1, 12750.00, 3),
 (4, 'AN-004', 'Análisis de efluentes líquidos', 1, 15300.00, 4),
 (5, 'AN-005', 'Cromatografía de hidrocarburos', 1, 21400.50, 5),
 (6, 'AN-006', 'Análisis de suelo completo', 2, 9800.00, 6),
 (7, 'AN-007', 'Análisis foliar', 2, 7350.25, 7),
 (8, 'AN-008', 'Residuos de plaguicidas en granos', 2, 18900.00, 8),
 (9, 'AN-009', 'Micotoxinas en cereales', 2, 11200.00, 9),
 (10, 'MU-001', 'Muestreo en planta', 1, 4500.00, 10),
 (11, 'MU-002', 'Traslado de muestras', 1, 1800.00, 11),
 (12, 'IN-001', 'Informe técnico adicional', 1, 3000.00, 12),
 (13, 'GA-001', 'Recupero de gastos de envío', 1, 950.00, 13),
 (14, 'PA-001', 'Pago a cuenta', 1, 1.00, 14);

INSERT INTO items_por_tipo_comprobante (id_item, id_tipo_comprobante)
SELECT i, 1 FROM generate_series(1, 12) i
UNION ALL SELECT i, 2 FROM unnest(ARRAY[10, 11, 12, 13]) i
UNION ALL SELECT i, 3 FROM generate_series(1, 9) i
UNION ALL SELECT 14, 4;

INSERT INTO tipo_de_movimientos (id_tipo_comprobante, nombre, descripcion, suma_o_resta) VALUES
 (1, 'GAS', 'Gasto a recuperar', 0),
 (2, 'ADE', 'Adelanto de cliente', 1),
 (3, 'ENV', 'Envío de muestras', 0),
 (4, 'DEV', 'Devolución', 1);

INSERT INTO alias_de_campos (tabla, campo, alias) VALUES
 ('ITEMS_A_FACTURAR', 'ID_ITEM', 'Artículo'), ('ITEMS_A_FACTURAR', 'CODIGO', 'Código'),
 ('ITEMS_A_FACTURAR', 'NOMBRE', 'Concepto'), ('ITEMS_A_FACTURAR', 'ID_TIPO_ITEM', 'IVA'),
 ('ITEMS_A_FACTURAR', 'IMPORTE', 'Importe'), ('ITEMS_A_FACTURAR', 'ORDEN', 'Orden'),
 ('TIPO_ACTIVIDAD', 'DESCRIPCION', 'Actividad'), ('TIPO_COMUNICACION', 'DESCRIPCION', 'Comunicación'),
 ('TIPO_REGISTRO', 'NOMBRE', 'Tipo'), ('TIPO_REGISTRO', 'DESCRIPCION', 'Descripción'),
 ('TIPO_FAMILIAR', 'DESCRIPCION', 'Familiar'), ('TIPO_DIRECCION', 'DESCRIPCION', 'Tipo de Dirección'),
 ('TIPO_DIRECCION', 'ID_TIPO_RELACION', 'Relación');

-- Sample workflow lookups.
INSERT INTO productos (id_producto, nombre) VALUES
 (1, 'Agua de red'), (2, 'Agua de pozo'), (3, 'Efluente industrial'), (4, 'Suelo'),
 (5, 'Soja'), (6, 'Maíz'), (7, 'Trigo'), (8, 'Gasoil'), (9, 'Aceite lubricante');
INSERT INTO matrices (id_matriz, nombre) VALUES
 (1, 'Agua'), (2, 'Suelo'), (3, 'Granos'), (4, 'Hidrocarburos'), (5, 'Alimentos');
INSERT INTO destinos (id_destino, nombre) VALUES
 (1, 'Laboratorio Químico'), (2, 'Microbiología'), (3, 'Cromatografía'), (4, 'Laboratorio Externo');
INSERT INTO lugares_almacenamiento (id_lugar, id_tipo_lugar, nombre) VALUES
 (1, 1, 'Heladera 1'), (2, 1, 'Heladera 2'), (3, 2, 'Freezer -20 °C'), (4, 2, 'Freezer -80 °C'),
 (5, 3, 'Estantería A'), (6, 2, 'Cámara fría');

INSERT INTO tipo_ubicacion_insumos VALUES (1, 'Depósito general'), (2, 'Armario de reactivos'), (3, 'Heladera de reactivos');
INSERT INTO clase_de_insumos VALUES (1, 'Reactivo'), (2, 'Solvente'), (3, 'Material de vidrio'), (4, 'Patrón');
INSERT INTO tipo_peso_volumen VALUES (1, 'Peso'), (2, 'Volumen');
INSERT INTO tipo_de_unidad VALUES (1, 'Gramo', 'g', 1), (2, 'Kilogramo', 'kg', 1), (3, 'Mililitro', 'ml', 2), (4, 'Litro', 'l', 2);
INSERT INTO tipos_de_insumos VALUES
 (1, 'Ácido nítrico 65%', 1, 65, 3, 1, 4), (2, 'Metanol grado HPLC', 2, 99.9, 3, 4, 4),
 (3, 'Patrón de plomo 1000 ppm', 4, 1000, 3, 100, 3);
INSERT INTO tipo_estado_maquina VALUES (1, 'Operativa'), (2, 'En mantenimiento'), (3, 'Fuera de servicio');
INSERT INTO tipos_de_instrumentos VALUES (1, 'Cromatógrafo gaseoso'), (2, 'Espectrofotómetro'), (3, 'Balanza analítica'), (4, 'pHmetro');
INSERT INTO maquinas VALUES
 (1, 'GC-MS Agilent 7890', 'Agilent', '7890B', 'US1234', 1, 1),
 (2, 'Absorción atómica AA-240', 'Varian', 'AA-240', 'EL0987', 1, 2),
 (3, 'Balanza AUW220D', 'Shimadzu', 'AUW220D', 'D4567', 2, 3);
INSERT INTO tipo_proposito_envases VALUES (1, 'Toma de muestra'), (2, 'Almacenamiento');
INSERT INTO tipo_de_envase VALUES (1, 'Botella de vidrio 1 l', 1), (2, 'Frasco estéril 250 ml', 1), (3, 'Bolsa de polietileno', 2);
INSERT INTO tipo_homogenizacion VALUES (1, 'Molienda'), (2, 'Cuarteo'), (3, 'Agitación');
INSERT INTO metodos_analiticos VALUES
 (1, 'Plomo por absorción atómica', 'EPA 7420', 2, NULL),
 (2, 'Hidrocarburos totales', 'EPA 8015', 1, NULL),
 (3, 'pH en agua', 'SM 4500-H', 4, NULL);
INSERT INTO temporalidad_muestras VALUES (1, 'Puntual'), (2, 'Compuesta');
INSERT INTO clases_de_muestra VALUES (1, 'Agua potable', 1, NULL), (2, 'Efluente compuesto 24 h', 2, NULL);

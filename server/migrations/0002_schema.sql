-- Tables of the laboratory's administrative database.
-- Conventions: ids are integer; money and rates numeric with a declared scale; dates are
-- timestamp without time zone; 1900-01-01 stands for "no date" where the client says so.

-- ---------------------------------------------------------------------------------------
-- Geography
CREATE TABLE paises (
    id_pais     integer PRIMARY KEY,
    nombre      varchar(40) NOT NULL
);

CREATE TABLE provincias (
    id_provincia integer PRIMARY KEY,
    id_pais      integer NOT NULL REFERENCES paises,
    nombre       varchar(40) NOT NULL
);
CREATE INDEX provincias_pais ON provincias (id_pais);

CREATE TABLE localidades (
    id_localidad integer PRIMARY KEY,
    id_provincia integer NOT NULL REFERENCES provincias,
    id_pais      integer NOT NULL REFERENCES paises,
    nombre       varchar(40) NOT NULL
);
CREATE INDEX localidades_provincia ON localidades (id_pais, id_provincia);

-- ---------------------------------------------------------------------------------------
-- PJF code tables
CREATE TABLE tipo_relacion (
    id_tipo_relacion integer PRIMARY KEY,
    nombre           varchar(50) NOT NULL,
    descripcion      varchar(250)
);

CREATE TABLE tipo_registro (
    id_tipo_registro integer PRIMARY KEY,
    nombre           varchar(50) NOT NULL,
    descripcion      varchar(250)
);

CREATE TABLE tipo_actividad (
    id_actividad integer PRIMARY KEY,
    descripcion  varchar(100) NOT NULL
);

CREATE TABLE tipo_direccion (
    id_tipo_direccion integer PRIMARY KEY,
    id_tipo_relacion  integer NOT NULL REFERENCES tipo_relacion,
    descripcion       varchar(100) NOT NULL
);

CREATE TABLE tipo_comunicacion (
    id_tipo_comunicacion integer PRIMARY KEY,
    descripcion          varchar(100) NOT NULL
);

CREATE TABLE tipo_estado_civil (
    id_estado_civil integer PRIMARY KEY,
    descripcion     varchar(50) NOT NULL
);

CREATE TABLE tipo_titulos (
    id_titulo   integer PRIMARY KEY,
    descripcion varchar(100) NOT NULL
);

CREATE TABLE tipo_estudios (
    id_estudio  integer PRIMARY KEY,
    descripcion varchar(100) NOT NULL
);

CREATE TABLE tipo_foto (
    id_tipo_foto integer PRIMARY KEY,
    descripcion  varchar(100) NOT NULL
);

CREATE TABLE tipo_capacitacion (
    id_tipo_capacitacion integer PRIMARY KEY,
    descripcion          varchar(100) NOT NULL
);

CREATE TABLE tipo_duracion (
    id_tipo_duracion integer PRIMARY KEY,
    descripcion      varchar(50) NOT NULL
);

CREATE TABLE tipo_familiar (
    id_tipo_familiar integer PRIMARY KEY,
    descripcion      varchar(50) NOT NULL
);

-- User profiles as held by a PJF (pjf.id_perfil); profile 1 may authorise operations.
CREATE TABLE tipo_perfiles_usr (
    id_perfil   integer PRIMARY KEY,
    descripcion varchar(100) NOT NULL
);

CREATE TABLE tipo_departamentos (
    id_tipo_departamento integer PRIMARY KEY,
    nombre               varchar(100) NOT NULL
);

-- State types, per relation type.
CREATE TABLE tipos_de_estados (
    id_estado        integer PRIMARY KEY,
    id_tipo_relacion integer NOT NULL REFERENCES tipo_relacion,
    nombre           varchar(50) NOT NULL,
    descripcion      varchar(250)
);

-- Course catalogue.
CREATE TABLE capacitaciones (
    id_capacitacion      integer PRIMARY KEY,
    id_tipo_capacitacion integer NOT NULL REFERENCES tipo_capacitacion,
    nombre               varchar(100) NOT NULL,
    organizador          varchar(100),
    domicilio            varchar(200),
    duracion             varchar(50),
    id_tipo_duracion     integer REFERENCES tipo_duracion
);

-- Inter-relation types come in pairs: id n with id_tipo_relacionado -n and the reverse.
CREATE TABLE tipo_inter_relaciones (
    id_tipo_inter_relacion integer PRIMARY KEY,
    nombre                 varchar(40) NOT NULL,
    descripcion            varchar(40),
    id_tipo_relacionado    integer NOT NULL
);

-- ---------------------------------------------------------------------------------------
-- Billing code tables
CREATE TABLE tipo_iva (
    id_tipo_iva integer PRIMARY KEY,
    nombre      varchar(100) NOT NULL
);

CREATE TABLE tipo_formas_de_pago (
    id_tipo_forma_de_pago integer PRIMARY KEY,
    nombre                varchar(100) NOT NULL
);

CREATE TABLE tipos_de_monedas (
    id_moneda   integer PRIMARY KEY,
    abreviatura varchar(10) NOT NULL,
    nombre      varchar(50) NOT NULL
);

CREATE TABLE tipos_de_comprobantes (
    id_tipo_comprobante integer PRIMARY KEY,
    nombre              varchar(50) NOT NULL
);

CREATE TABLE tipos_de_facturas (
    id_tipo_factura integer PRIMARY KEY,
    nombre          varchar(10) NOT NULL
);

CREATE TABLE tipos_de_items (
    id_tipo_de_item integer PRIMARY KEY,
    nombre          varchar(50) NOT NULL
);

CREATE TABLE items_a_facturar (
    id_item      integer PRIMARY KEY,
    codigo       varchar(15),
    nombre       varchar(100) NOT NULL,
    id_tipo_item integer NOT NULL REFERENCES tipos_de_items,
    importe      numeric(14,2) NOT NULL DEFAULT 0,
    orden        integer
);

CREATE TABLE items_por_tipo_comprobante (
    id_item             integer NOT NULL REFERENCES items_a_facturar ON DELETE CASCADE,
    id_tipo_comprobante integer NOT NULL REFERENCES tipos_de_comprobantes,
    PRIMARY KEY (id_item, id_tipo_comprobante)
);

CREATE TABLE tipo_de_movimientos (
    id_tipo_comprobante integer PRIMARY KEY,
    nombre              varchar(50) NOT NULL,
    descripcion         varchar(100),
    suma_o_resta        integer NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------------------
-- PJF and its lists
CREATE SEQUENCE pjf_id_seq AS integer;

CREATE TABLE pjf (
    id_pjf      integer PRIMARY KEY,
    nombre      varchar(250) NOT NULL,
    usuario     varchar(250),
    clave       varchar(250),
    id_perfil   integer NOT NULL DEFAULT 0,
    deleted     integer NOT NULL DEFAULT 0,
    fecha_alta  timestamp NOT NULL DEFAULT localtimestamp,
    fecha_baja  timestamp
);
-- A user name signs in one active PJF only.
CREATE UNIQUE INDEX pjf_usuario ON pjf (upper(trim(usuario))) WHERE usuario IS NOT NULL AND deleted = 0;
CREATE INDEX pjf_nombre ON pjf (upper(nombre));

CREATE TABLE relacion (
    id_pjf           integer NOT NULL REFERENCES pjf,
    id_tipo_relacion integer NOT NULL REFERENCES tipo_relacion,
    deleted          integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id_pjf, id_tipo_relacion)
);
CREATE INDEX relacion_tipo ON relacion (id_tipo_relacion, id_pjf);

CREATE TABLE registros_pjf (
    id_pjf            integer NOT NULL REFERENCES pjf,
    id_registro_orden integer NOT NULL,
    id_tipo_registro  integer NOT NULL REFERENCES tipo_registro,
    valor             varchar(250),
    PRIMARY KEY (id_pjf, id_registro_orden)
);
CREATE INDEX registros_pjf_tipo ON registros_pjf (id_tipo_registro, id_pjf);

CREATE TABLE actividades_pjf (
    id_pjf       integer NOT NULL REFERENCES pjf,
    id_actividad integer NOT NULL REFERENCES tipo_actividad,
    pref         integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id_pjf, id_actividad)
);

CREATE TABLE direccion (
    id_pjf              integer NOT NULL REFERENCES pjf,
    id_domicilio_orden  integer NOT NULL,
    id_tipo_direccion   integer NOT NULL REFERENCES tipo_direccion,
    id_pais             integer NOT NULL REFERENCES paises,
    id_provincia        integer NOT NULL REFERENCES provincias,
    id_localidad        integer NOT NULL REFERENCES localidades,
    calle               varchar(250),
    altura              varchar(250),
    piso                varchar(250),
    dpto                varchar(250),
    cp                  varchar(250),
    direccion_preferida integer NOT NULL DEFAULT 0,
    observaciones       varchar(250),
    sector              varchar(50),
    oficina             varchar(100),
    destinatario        varchar(100),
    campos_obligatorios varchar(20),
    facturas            integer NOT NULL DEFAULT 0,
    presupuestos        integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id_pjf, id_domicilio_orden)
);

CREATE TABLE comunicaciones (
    id_pjf                 integer NOT NULL REFERENCES pjf,
    id_comunicacion_orden  integer NOT NULL,
    id_tipo_comunicacion   integer NOT NULL REFERENCES tipo_comunicacion,
    descripcion            varchar(250),
    comunicacion_preferida integer NOT NULL DEFAULT 0,
    observaciones          varchar(2000),
    PRIMARY KEY (id_pjf, id_comunicacion_orden)
);

CREATE TABLE familiares (
    id_pjf            integer NOT NULL REFERENCES pjf,
    id_familiar_orden integer NOT NULL,
    id_tipo_familiar  integer NOT NULL REFERENCES tipo_familiar,
    id_pais           integer REFERENCES paises,
    apellido          varchar(200),
    nombre            varchar(200),
    fecha_nacimiento  timestamp,
    sexo              varchar(10),
    id_pjf_rel        integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id_pjf, id_familiar_orden)
);

CREATE TABLE empleados (
    id_pjf               integer PRIMARY KEY REFERENCES pjf,
    id_estado_civil      integer REFERENCES tipo_estado_civil,
    fecha_nacimiento     timestamp,
    sexo                 varchar(10),
    fecha_ingreso        timestamp,
    id_tipo_departamento integer REFERENCES tipo_departamentos,
    id_estado            integer NOT NULL DEFAULT 1
);
CREATE INDEX empleados_departamento ON empleados (id_tipo_departamento);

CREATE TABLE fotos_pjf (
    id_pjf       integer NOT NULL REFERENCES pjf,
    id_tipo_foto integer NOT NULL REFERENCES tipo_foto,
    path         varchar(2000),
    file_name    varchar(2000),
    PRIMARY KEY (id_pjf, id_tipo_foto)
);

CREATE TABLE estados_pjf (
    id_pjf         integer NOT NULL REFERENCES pjf,
    id_estado_pjf  integer NOT NULL,
    id_tipo_estado integer NOT NULL REFERENCES tipos_de_estados,
    fecha          timestamp NOT NULL DEFAULT localtimestamp,
    observaciones  varchar(2000),
    PRIMARY KEY (id_pjf, id_estado_pjf)
);

CREATE TABLE capacitaciones_empleado (
    id_pjf                   integer NOT NULL REFERENCES pjf,
    id_capacitacion_empleado integer NOT NULL,
    id_capacitacion          integer NOT NULL REFERENCES capacitaciones,
    fecha_actualizacion      timestamp,
    fecha_inicio             timestamp,
    avance                   integer,
    observaciones            varchar(2000),
    PRIMARY KEY (id_pjf, id_capacitacion_empleado)
);

CREATE TABLE inter_relaciones (
    id_pjf1                integer NOT NULL REFERENCES pjf,
    id_pjf2                integer NOT NULL REFERENCES pjf,
    id_tipo_relacion1      integer NOT NULL REFERENCES tipo_inter_relaciones,
    id_tipo_relacion2      integer NOT NULL REFERENCES tipo_inter_relaciones,
    observaciones          varchar(2000),
    comparte_correo        integer NOT NULL DEFAULT 0,
    certificados_generales integer NOT NULL DEFAULT 0,
    certificados_oficiales integer NOT NULL DEFAULT 0,
    facturas_generales     integer NOT NULL DEFAULT 0,
    facturas_oficiales     integer NOT NULL DEFAULT 0,
    otros_generales        integer NOT NULL DEFAULT 0,
    otros_oficiales        integer NOT NULL DEFAULT 0,
    solicitudes_generales  integer NOT NULL DEFAULT 0,
    solicitudes_oficiales  integer NOT NULL DEFAULT 0,
    PRIMARY KEY (id_pjf1, id_pjf2, id_tipo_relacion1)
);
CREATE INDEX inter_relaciones_pjf2 ON inter_relaciones (id_pjf2);

-- Billing terms of a client and its fee scales.
CREATE TABLE pjf_cond_facturacion (
    id_pjf           integer PRIMARY KEY REFERENCES pjf,
    vencimiento      integer NOT NULL DEFAULT 30,
    id_forma_de_pago integer,
    cuit             varchar(20),
    id_cond_iva      integer,
    ing_bruto        varchar(20),
    id_moneda        integer,
    minimo           numeric(14,2),
    maximo           numeric(14,2)
);

CREATE TABLE pjf_escalas_honorarios (
    id_pjf     integer NOT NULL REFERENCES pjf,
    orden      integer NOT NULL,
    desde      numeric(14,2) NOT NULL DEFAULT 0,
    hasta      numeric(14,2) NOT NULL DEFAULT 0,
    porcentual numeric(7,3) NOT NULL DEFAULT 0,
    PRIMARY KEY (id_pjf, orden)
);

-- ---------------------------------------------------------------------------------------
-- Permission model
CREATE TABLE modulos (
    id_modulo  integer PRIMARY KEY,
    nombre     varchar(50) NOT NULL,
    icono      varchar(100),
    comentario varchar(250),
    estado     integer NOT NULL DEFAULT 1,
    bck_color  integer
);

CREATE TABLE perfiles (
    id_modulo          integer NOT NULL REFERENCES modulos,
    id_perfil          integer NOT NULL,
    nombre             varchar(50) NOT NULL,
    comentario         varchar(250),
    estado             integer NOT NULL DEFAULT 1,
    fecha_creacion     timestamp NOT NULL DEFAULT localtimestamp,
    fecha_modificacion timestamp NOT NULL DEFAULT localtimestamp,
    PRIMARY KEY (id_modulo, id_perfil)
);

CREATE TABLE funciones (
    id_funcion  integer PRIMARY KEY,
    nombre      varchar(100) NOT NULL,
    comentario  varchar(250),
    descripcion varchar(250),
    estado      integer NOT NULL DEFAULT 1,
    formulario  varchar(50),
    contenedor  varchar(50),
    icono       varchar(100),
    ref_app     varchar(100)
);

CREATE TABLE reportes (
    id_reporte integer PRIMARY KEY,
    comentario varchar(250) NOT NULL,
    archivo    varchar(250)
);

CREATE TABLE funciones_por_perfil (
    id_modulo  integer NOT NULL,
    id_perfil  integer NOT NULL,
    id_funcion integer NOT NULL REFERENCES funciones,
    PRIMARY KEY (id_modulo, id_perfil, id_funcion),
    FOREIGN KEY (id_modulo, id_perfil) REFERENCES perfiles
);

-- Report grants and user rows outlive a deleted profile (the security manager removes only
-- the profile and its function grants), so they do not reference perfiles.
CREATE TABLE reportes_por_perfil (
    id_modulo  integer NOT NULL REFERENCES modulos,
    id_perfil  integer NOT NULL,
    id_reporte integer NOT NULL REFERENCES reportes,
    PRIMARY KEY (id_modulo, id_perfil, id_reporte)
);

CREATE TABLE perfiles_por_usuario (
    id_pjf             integer NOT NULL REFERENCES pjf,
    id_modulo          integer NOT NULL REFERENCES modulos,
    id_perfil          integer NOT NULL,
    estado             integer NOT NULL DEFAULT 1,
    fecha_modificacion timestamp NOT NULL DEFAULT localtimestamp,
    PRIMARY KEY (id_pjf, id_modulo, id_perfil)
);

-- ---------------------------------------------------------------------------------------
-- Mail and audit trail. Rows of the master account (PJF 9999) and of users deleted later
-- stay, so the PJF columns carry no reference.
CREATE TABLE tipos_de_mensajes (
    id_tipo_de_mensaje integer PRIMARY KEY,
    nombre             varchar(50) NOT NULL
);

CREATE TABLE mensajes (
    id_mensaje             integer PRIMARY KEY,
    id_tipo_de_mensaje     integer NOT NULL REFERENCES tipos_de_mensajes,
    id_tipo_de_importancia integer NOT NULL DEFAULT 1,
    fecha_enviado          timestamp NOT NULL DEFAULT localtimestamp,
    fecha_leido            timestamp NOT NULL DEFAULT '1900-01-01',
    subject                varchar(250),
    body                   varchar(4000),
    de_pjf                 integer NOT NULL DEFAULT 0,
    a_pjf                  integer NOT NULL,
    deleted                timestamp NOT NULL DEFAULT '1900-01-01'
);
CREATE INDEX mensajes_a_pjf ON mensajes (a_pjf, id_tipo_de_mensaje);
CREATE INDEX mensajes_enviado ON mensajes (fecha_enviado);

-- ---------------------------------------------------------------------------------------
-- Vouchers: draft (id_factura_ext 0), printed (id_factura_ext set), voided (fecha_anulacion).
-- Amounts other than the grand total are kept as computed, hence the wider scale.
CREATE TABLE facturas_cabecera (
    id_factura           integer PRIMARY KEY,
    id_factura_ext       integer NOT NULL DEFAULT 0,
    id_pjf_cliente       integer NOT NULL REFERENCES pjf,
    nombre               varchar(100),
    direccion            varchar(100),
    fecha_impresa        timestamp,
    cond_iva             varchar(100),
    cuit                 varchar(100),
    id_forma_pago        integer,
    forma_pago           varchar(100),
    observaciones        varchar(500),
    total_gravado_105    numeric(18,6) NOT NULL DEFAULT 0,
    total_gravado_21     numeric(18,6) NOT NULL DEFAULT 0,
    total_iva            numeric(18,6) NOT NULL DEFAULT 0,
    total_general        numeric(16,2) NOT NULL DEFAULT 0,
    total_letras         varchar(100),
    id_pjf_operador      integer,
    id_tipo_documento    integer NOT NULL REFERENCES tipos_de_comprobantes,
    vencimiento          timestamp,
    fecha_anulacion      timestamp,
    id_pjf_anulador      integer,
    id_empresa           integer NOT NULL,
    cotizacion_dolar     numeric(14,4),
    id_tipo_factura      integer REFERENCES tipos_de_facturas,
    id_moneda            integer REFERENCES tipos_de_monedas,
    id_pjf_vendedor      integer,
    descuento            numeric(18,6) NOT NULL DEFAULT 0,
    id_direccion_entrega integer,
    direccion_entrega    varchar(200),
    id_telefono_contacto integer,
    telefono_contacto    varchar(200),
    orden                varchar(200),
    zona                 varchar(200),
    remito               varchar(200),
    nro_cliente          varchar(200)
);
-- A pre-printed number is drawn once per company, voucher type and letter.
CREATE UNIQUE INDEX facturas_numero_preimpreso
    ON facturas_cabecera (id_empresa, id_tipo_documento, id_tipo_factura, id_factura_ext)
    WHERE id_factura_ext <> 0;
CREATE INDEX facturas_cliente ON facturas_cabecera (id_pjf_cliente);

CREATE TABLE facturas_detalle (
    id_factura   integer NOT NULL REFERENCES facturas_cabecera,
    id_item      integer NOT NULL,
    item         varchar(100),
    id_tipo_item integer,
    monto        numeric(14,2) NOT NULL DEFAULT 0,
    orden        integer NOT NULL,
    cantidad     numeric(14,3) NOT NULL DEFAULT 0,
    subtotal     numeric(18,6) NOT NULL DEFAULT 0,
    codigo       varchar(100),
    cant_envase  numeric(14,3),
    envase       varchar(100),
    PRIMARY KEY (id_factura, orden)
);

CREATE TABLE movimientos (
    id_movimiento       integer PRIMARY KEY,
    fecha               timestamp NOT NULL,
    concepto            varchar(150),
    id_pjf_proveedor    integer REFERENCES pjf,
    id_tipo_comprobante integer NOT NULL REFERENCES tipo_de_movimientos,
    nro_comprobante     varchar(100),
    importe_total       numeric(16,2) NOT NULL DEFAULT 0,
    factura_importacion varchar(100),
    interno             varchar(100),
    id_pjf_cliente      integer NOT NULL REFERENCES pjf,
    id_nota_debito      integer,
    id_empresa          integer NOT NULL,
    fecha_anulado       timestamp,
    id_pjf_anulador     integer,
    id_moneda           integer REFERENCES tipos_de_monedas,
    cot_dolar           numeric(14,4) NOT NULL DEFAULT 0,
    neto_gravado        numeric(16,2) NOT NULL DEFAULT 0,
    neto_no_gravado     numeric(16,2) NOT NULL DEFAULT 0,
    iva                 numeric(16,2) NOT NULL DEFAULT 0,
    percepcion_iva      numeric(16,2) NOT NULL DEFAULT 0,
    percepcion_ib       numeric(16,2) NOT NULL DEFAULT 0,
    id_tipo_factura     integer
);
CREATE INDEX movimientos_empresa ON movimientos (id_empresa, id_pjf_cliente);
CREATE INDEX movimientos_nota_debito ON movimientos (id_nota_debito);

-- ---------------------------------------------------------------------------------------
-- Saved queries and captions of the table editor
CREATE TABLE tipos_de_consultas (
    id_tipo_consulta integer PRIMARY KEY,
    nombre           varchar(100) NOT NULL
);

CREATE TABLE consultas (
    id_consulta      integer PRIMARY KEY,
    id_tipo_consulta integer NOT NULL REFERENCES tipos_de_consultas,
    nombre           varchar(100) NOT NULL,
    query            varchar(4000) NOT NULL,
    merged_columns   varchar(100)
);

CREATE TABLE consultas_filtros (
    id_consulta integer NOT NULL REFERENCES consultas ON DELETE CASCADE,
    orden       integer NOT NULL,
    campo       varchar(100) NOT NULL,
    campo_tabla varchar(200) NOT NULL,
    data_type   integer NOT NULL,
    PRIMARY KEY (id_consulta, orden)
);

CREATE TABLE alias_de_campos (
    tabla varchar(60) NOT NULL,
    campo varchar(60) NOT NULL,
    alias varchar(100) NOT NULL,
    PRIMARY KEY (tabla, campo)
);

-- ---------------------------------------------------------------------------------------
-- Sample workflow: lookup tables the client reads and the requests, samples and versions
-- of a PJF.
CREATE TABLE productos (
    id_producto integer PRIMARY KEY,
    nombre      varchar(100) NOT NULL
);

CREATE TABLE matrices (
    id_matriz integer PRIMARY KEY,
    nombre    varchar(100) NOT NULL
);

CREATE TABLE destinos (
    id_destino integer PRIMARY KEY,
    nombre     varchar(100) NOT NULL
);

CREATE TABLE lugares_almacenamiento (
    id_lugar     integer PRIMARY KEY,
    id_tipo_lugar integer NOT NULL,
    nombre       varchar(100) NOT NULL
);

CREATE TABLE solicitudes (
    id_solicitud integer PRIMARY KEY,
    id_pjf       integer NOT NULL REFERENCES pjf,
    fecha        timestamp NOT NULL DEFAULT localtimestamp,
    observaciones varchar(500)
);
CREATE INDEX solicitudes_pjf ON solicitudes (id_pjf);

CREATE TABLE muestras (
    id_solicitud integer NOT NULL REFERENCES solicitudes,
    id_muestra   integer NOT NULL,
    id_producto  integer REFERENCES productos,
    id_matriz    integer REFERENCES matrices,
    id_destino   integer REFERENCES destinos,
    id_lugar     integer REFERENCES lugares_almacenamiento,
    lote         varchar(50),
    PRIMARY KEY (id_solicitud, id_muestra)
);

CREATE TABLE muestras_versiones (
    id_solicitud  integer NOT NULL,
    id_muestra    integer NOT NULL,
    id_version    integer NOT NULL,
    fecha         timestamp NOT NULL DEFAULT localtimestamp,
    estado        varchar(50),
    PRIMARY KEY (id_solicitud, id_muestra, id_version),
    FOREIGN KEY (id_solicitud, id_muestra) REFERENCES muestras
);

-- Laboratory code tables the table editor is configured for.
CREATE TABLE tipo_ubicacion_insumos (id_tipo_ubicacion integer PRIMARY KEY, nombre varchar(100) NOT NULL);
CREATE TABLE clase_de_insumos (id_clase_insumo integer PRIMARY KEY, nombre varchar(100) NOT NULL);
CREATE TABLE tipo_peso_volumen (id_tipo_peso_volumen integer PRIMARY KEY, descripcion varchar(100) NOT NULL);
CREATE TABLE tipo_de_unidad (
    id_tipo_unidad       integer PRIMARY KEY,
    descripcion          varchar(100) NOT NULL,
    nombre               varchar(20) NOT NULL,
    id_tipo_peso_volumen integer REFERENCES tipo_peso_volumen
);
CREATE TABLE tipos_de_insumos (
    id_tipo_insumo                integer PRIMARY KEY,
    nombre                        varchar(100) NOT NULL,
    id_clase_insumo               integer REFERENCES clase_de_insumos,
    concentracion                 numeric(14,4),
    id_tipo_unidad_concentracion  integer REFERENCES tipo_de_unidad,
    cantidad                      numeric(14,4),
    id_tipo_unidad_cantidad       integer REFERENCES tipo_de_unidad
);
CREATE TABLE tipo_estado_maquina (id_estado integer PRIMARY KEY, descripcion varchar(100) NOT NULL);
CREATE TABLE tipos_de_instrumentos (id_tipo_instrumento integer PRIMARY KEY, descripcion varchar(100) NOT NULL);
CREATE TABLE maquinas (
    id_maquina          integer PRIMARY KEY,
    descripcion         varchar(100) NOT NULL,
    marca               varchar(100),
    modelo              varchar(100),
    nro_serie           varchar(100),
    id_estado           integer REFERENCES tipo_estado_maquina,
    id_tipo_instrumento integer REFERENCES tipos_de_instrumentos
);
CREATE TABLE tipo_proposito_envases (id_proposito_envases integer PRIMARY KEY, nombre varchar(100) NOT NULL);
CREATE TABLE tipo_de_envase (
    id_tipo_envase      integer PRIMARY KEY,
    nombre              varchar(100) NOT NULL,
    id_proposito_envase integer REFERENCES tipo_proposito_envases
);
CREATE TABLE tipo_homogenizacion (id_homogenizacion integer PRIMARY KEY, nombre varchar(100) NOT NULL);
CREATE TABLE metodos_analiticos (
    id_metodo_analitico integer PRIMARY KEY,
    nombre              varchar(100) NOT NULL,
    norma               varchar(100),
    id_tipo_instrumento integer REFERENCES tipos_de_instrumentos,
    observaciones       varchar(250)
);
CREATE TABLE temporalidad_muestras (id_temp_muestras integer PRIMARY KEY, nombre varchar(50) NOT NULL);
CREATE TABLE clases_de_muestra (
    id_clase_muestra integer PRIMARY KEY,
    nombre           varchar(100) NOT NULL,
    temporalidad     integer REFERENCES temporalidad_muestras,
    observaciones    varchar(250)
);

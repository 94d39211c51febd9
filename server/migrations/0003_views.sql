-- Views the client reads, and the few names its statements expect from the old server.

-- Permission model: one row per enabled user profile and granted function, plus one row
-- per module without a user, so that every module shows in the main window.
CREATE VIEW vw_perfil_usuario AS
SELECT pu.id_pjf,
       m.id_modulo,
       m.nombre      AS modulo,
       m.estado      AS estado_modulo,
       m.comentario,
       m.icono       AS icono_modulo,
       m.bck_color,
       p.id_perfil,
       p.nombre      AS perfil,
       p.estado      AS estado_perfil,
       f.id_funcion,
       f.nombre      AS funcion,
       f.descripcion,
       f.icono       AS icono_funcion,
       f.formulario,
       f.contenedor,
       f.ref_app
  FROM perfiles_por_usuario pu
  JOIN perfiles p ON p.id_modulo = pu.id_modulo AND p.id_perfil = pu.id_perfil
  JOIN modulos m ON m.id_modulo = p.id_modulo
  LEFT JOIN funciones_por_perfil fp ON fp.id_modulo = p.id_modulo AND fp.id_perfil = p.id_perfil
  LEFT JOIN funciones f ON f.id_funcion = fp.id_funcion AND f.estado = 1
 WHERE pu.estado = 1
UNION ALL
SELECT NULL::integer, m.id_modulo, m.nombre, m.estado, m.comentario, m.icono, m.bck_color,
       NULL::integer, NULL::varchar, NULL::integer, NULL::integer, NULL::varchar,
       NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar, NULL::varchar
  FROM modulos m;

-- Addresses with their type and locality, as the mail routing reads them.
CREATE VIEW vw_direccion AS
SELECT d.id_pjf,
       d.id_domicilio_orden,
       d.id_tipo_direccion,
       t.descripcion AS tipo,
       d.calle,
       d.altura,
       d.piso,
       d.dpto,
       d.cp,
       l.nombre      AS localidad,
       pr.nombre     AS provincia,
       pa.nombre     AS pais,
       d.direccion_preferida,
       d.facturas,
       d.presupuestos
  FROM direccion d
  JOIN tipo_direccion t ON t.id_tipo_direccion = d.id_tipo_direccion
  JOIN localidades l ON l.id_localidad = d.id_localidad
  JOIN provincias pr ON pr.id_provincia = d.id_provincia
  JOIN paises pa ON pa.id_pais = d.id_pais;

-- The PJF browser: one row per active PJF and relation type, with its preferred document,
-- address and communication, its latest state and its preferred activity.
CREATE VIEW vw_pjf AS
SELECT p.id_pjf                 AS nro_cliente,
       p.nombre                 AS nombre_cliente,
       tr.nombre                AS nom_tipo_relacion,
       tr.descripcion           AS desc_tipo_relacion,
       treg.nombre              AS tipo_documento,
       doc.valor                AS nro_documento,
       dir.pais,
       dir.provincia,
       dir.localidad,
       dir.calle,
       dir.altura,
       dir.dpto                 AS depto,
       dir.cp,
       tcom.descripcion         AS tipo_identificacion,
       com.descripcion          AS identificacion,
       est.descripcion          AS est_cliente_descripcion,
       est.fecha                AS fecha_estado_cliente,
       act.descripcion          AS actividad,
       r.id_tipo_relacion,
       doc.id_tipo_registro,
       dir.id_domicilio_orden   AS id_domicilio,
       com.id_comunicacion_orden AS orden_comunicacion,
       dir.id_domicilio_orden   AS nro_domicilio,
       est.id_estado_pjf        AS id_estado_cliente
  FROM pjf p
  JOIN relacion r ON r.id_pjf = p.id_pjf AND r.deleted = 0
  JOIN tipo_relacion tr ON tr.id_tipo_relacion = r.id_tipo_relacion
  LEFT JOIN LATERAL (SELECT rg.valor, rg.id_tipo_registro
                       FROM registros_pjf rg
                      WHERE rg.id_pjf = p.id_pjf
                      ORDER BY rg.id_registro_orden LIMIT 1) doc ON true
  LEFT JOIN tipo_registro treg ON treg.id_tipo_registro = doc.id_tipo_registro
  LEFT JOIN LATERAL (SELECT v.*
                       FROM vw_direccion v
                      WHERE v.id_pjf = p.id_pjf
                      ORDER BY v.direccion_preferida DESC, v.id_domicilio_orden LIMIT 1) dir ON true
  LEFT JOIN LATERAL (SELECT c.descripcion, c.id_tipo_comunicacion, c.id_comunicacion_orden
                       FROM comunicaciones c
                      WHERE c.id_pjf = p.id_pjf
                      ORDER BY c.comunicacion_preferida DESC, c.id_comunicacion_orden LIMIT 1) com ON true
  LEFT JOIN tipo_comunicacion tcom ON tcom.id_tipo_comunicacion = com.id_tipo_comunicacion
  LEFT JOIN LATERAL (SELECT te.nombre || coalesce(' - ' || nullif(trim(e.observaciones), ''), '') AS descripcion,
                            e.fecha, e.id_estado_pjf
                       FROM estados_pjf e JOIN tipos_de_estados te ON te.id_estado = e.id_tipo_estado
                      WHERE e.id_pjf = p.id_pjf
                      ORDER BY e.fecha DESC, e.id_estado_pjf DESC LIMIT 1) est ON true
  LEFT JOIN LATERAL (SELECT ta.descripcion
                       FROM actividades_pjf a JOIN tipo_actividad ta ON ta.id_actividad = a.id_actividad
                      WHERE a.id_pjf = p.id_pjf
                      ORDER BY a.pref DESC, ta.descripcion LIMIT 1) act ON true
 WHERE p.deleted = 0;

CREATE VIEW vw_temporalidad AS
SELECT id_temp_muestras, nombre FROM temporalidad_muestras;

-- Column types in the form the table editor asks for (owner = the connected user).
CREATE VIEW dba_tab_columns AS
SELECT upper(current_user::text)      AS owner,
       upper(c.table_name::text)      AS table_name,
       upper(c.column_name::text)     AS column_name,
       CASE WHEN c.data_type IN ('character varying', 'character', 'text') THEN 'VARCHAR2'
            WHEN c.data_type IN ('timestamp without time zone', 'date') THEN 'DATE'
            ELSE 'NUMBER' END::varchar AS data_type,
       c.ordinal_position             AS column_id
  FROM information_schema.columns c
 WHERE c.table_schema = 'public';

CREATE VIEW dual AS SELECT 'X'::varchar(1) AS dummy;

-- The fee-scale insert names the table with the owner schema of the old server.
CREATE SCHEMA zat_ad;
CREATE VIEW zat_ad.pjf_escalas_honorarios AS SELECT * FROM public.pjf_escalas_honorarios;

-- Small helpers that keep the stored query texts of the saved-queries window working.
CREATE FUNCTION trunc(timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS 'SELECT date_trunc(''day'', $1)';
CREATE FUNCTION trunc(date) RETURNS date LANGUAGE sql IMMUTABLE AS 'SELECT $1';
CREATE FUNCTION nvl(anycompatible, anycompatible) RETURNS anycompatible LANGUAGE sql IMMUTABLE AS 'SELECT coalesce($1, $2)';

-- ---------------------------------------------------------------------------------------
-- Ids written as max+1 inside the INSERT itself: the statement's snapshot may be stale when
-- two workstations insert at once, so the row takes the next free id under a lock held
-- until commit. Each statement in this function sees the rows committed before it ran.
CREATE FUNCTION zat_next_free_id() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    v_col text := TG_ARGV[0];
    v_scope text := TG_ARGV[1];  -- optional column that scopes the numbering
    v_id integer;
    v_taken boolean;
    v_max integer;
BEGIN
    PERFORM pg_advisory_xact_lock(TG_RELID::integer);
    v_id := (to_jsonb(NEW) ->> v_col)::integer;
    IF v_scope IS NULL THEN
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I WHERE %I = $1), (SELECT max(%I) FROM %I.%I)',
                       TG_TABLE_SCHEMA, TG_TABLE_NAME, v_col, v_col, TG_TABLE_SCHEMA, TG_TABLE_NAME)
           INTO v_taken, v_max USING v_id;
    ELSE
        EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I WHERE %I = $1 AND %I = $2), '
                       '(SELECT max(%I) FROM %I.%I WHERE %I = $2)',
                       TG_TABLE_SCHEMA, TG_TABLE_NAME, v_col, v_scope,
                       v_col, TG_TABLE_SCHEMA, TG_TABLE_NAME, v_scope)
           INTO v_taken, v_max USING v_id, (to_jsonb(NEW) ->> v_scope)::integer;
    END IF;
    IF v_taken THEN
        NEW := jsonb_populate_record(NEW, jsonb_build_object(v_col, coalesce(v_max, 0) + 1));
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER mensajes_id BEFORE INSERT ON mensajes
    FOR EACH ROW EXECUTE FUNCTION zat_next_free_id('id_mensaje');
CREATE TRIGGER perfiles_id BEFORE INSERT ON perfiles
    FOR EACH ROW EXECUTE FUNCTION zat_next_free_id('id_perfil', 'id_modulo');
CREATE TRIGGER paises_id BEFORE INSERT ON paises
    FOR EACH ROW EXECUTE FUNCTION zat_next_free_id('id_pais');
CREATE TRIGGER provincias_id BEFORE INSERT ON provincias
    FOR EACH ROW EXECUTE FUNCTION zat_next_free_id('id_provincia');
CREATE TRIGGER localidades_id BEFORE INSERT ON localidades
    FOR EACH ROW EXECUTE FUNCTION zat_next_free_id('id_localidad');

-- PKG_PJF: the readers (one set-returning function per result-set call of the client) and
-- the writers with status of the PJF and its lists.
-- The one definition of each function of the schema, applied by zat-migrate after the
-- versioned migrations on every run. A change of a function is made here; a new or dropped
-- signature needs its DROP in a versioned migration (see server/README.md).

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_direccion_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_id_domicilio_orden integer, p_pais varchar, p_provincia varchar,
               p_localidad varchar, p_calle varchar, p_altura varchar, p_dpto varchar, p_cp varchar,
               p_tipo varchar, p_direccion_preferida integer, p_observaciones varchar,
               p_sector varchar, p_oficina varchar, p_destinatario varchar,
               p_campos_obligatorios varchar, p_id_tipo_dir integer, p_id_pais integer,
               p_id_prov integer, p_id_loc integer, p_piso varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT d.id_pjf, d.id_domicilio_orden, pa.nombre, pr.nombre, l.nombre, d.calle, d.altura,
           d.dpto, d.cp, t.descripcion, d.direccion_preferida, d.observaciones, d.sector,
           d.oficina, d.destinatario, d.campos_obligatorios, d.id_tipo_direccion, d.id_pais,
           d.id_provincia, d.id_localidad, d.piso, 1, NULL::varchar
      FROM direccion d
      JOIN tipo_direccion t ON t.id_tipo_direccion = d.id_tipo_direccion
      JOIN paises pa ON pa.id_pais = d.id_pais
      JOIN provincias pr ON pr.id_provincia = d.id_provincia
      JOIN localidades l ON l.id_localidad = d.id_localidad
     WHERE d.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY d.id_domicilio_orden;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_comunicacion_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_id_tipo_comunicacion integer, p_comunicacion_preferida integer,
               p_descripcion varchar, p_contacto varchar, p_id_comunicacion_orden integer,
               p_observaciones varchar, err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT c.id_pjf, c.id_tipo_comunicacion, c.comunicacion_preferida, t.descripcion,
           c.descripcion, c.id_comunicacion_orden, c.observaciones, 1, NULL::varchar
      FROM comunicaciones c
      JOIN tipo_comunicacion t ON t.id_tipo_comunicacion = c.id_tipo_comunicacion
     WHERE c.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY c.id_comunicacion_orden;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_documentos_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_id_registro_orden integer, p_descripcion varchar,
               p_valor varchar, p_id_tipo_registro integer, err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT r.id_pjf, r.id_registro_orden, t.nombre, r.valor, r.id_tipo_registro, 1, NULL::varchar
      FROM registros_pjf r
      JOIN tipo_registro t ON t.id_tipo_registro = r.id_tipo_registro
     WHERE r.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY r.id_registro_orden;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- The preferred activity comes first and carries pref 1.
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_actividades_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_id_act integer, p_desc varchar, p_pref integer,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT a.id_pjf, a.id_actividad, t.descripcion, a.pref, 1, NULL::varchar
      FROM actividades_pjf a
      JOIN tipo_actividad t ON t.id_actividad = a.id_actividad
     WHERE a.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY a.pref DESC, t.descripcion;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_familiares_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_descripcion varchar, p_apellido varchar, p_nombre varchar,
               p_fecha_nacimiento timestamp, p_sexo varchar, p_id_familiar_orden integer,
               p_id_pjf_rel integer, p_id_tipo_fam integer, p_id_pais integer, p_pais varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT f.id_pjf, t.descripcion, f.apellido, f.nombre, f.fecha_nacimiento, f.sexo,
           f.id_familiar_orden, f.id_pjf_rel, f.id_tipo_familiar, f.id_pais, pa.nombre,
           1, NULL::varchar
      FROM familiares f
      JOIN tipo_familiar t ON t.id_tipo_familiar = f.id_tipo_familiar
      LEFT JOIN paises pa ON pa.id_pais = f.id_pais
     WHERE f.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY f.id_familiar_orden;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- A missing department answers NULL (the client shows it as -1).
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_empleados_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_desc_est_civil varchar, p_fecha_nacimiento timestamp,
               p_sexo varchar, p_fecha_ingreso timestamp, p_id_departamento integer,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT e.id_pjf, t.descripcion, e.fecha_nacimiento, e.sexo, e.fecha_ingreso,
           e.id_tipo_departamento, 1, NULL::varchar
      FROM empleados e
      LEFT JOIN tipo_estado_civil t ON t.id_estado_civil = e.id_estado_civil
     WHERE e.id_pjf = pkg_util.to_id(in_id_pjf);
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_estado_clientes_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_nombre varchar, p_desc_estado_cliente varchar,
               p_fecha timestamp, p_observaciones varchar, p_id_tipo integer,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT e.id_pjf, t.nombre, t.descripcion, e.fecha, e.observaciones, e.id_tipo_estado,
           1, NULL::varchar
      FROM estados_pjf e
      JOIN tipos_de_estados t ON t.id_estado = e.id_tipo_estado
     WHERE e.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY e.id_estado_pjf;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- P_PATH carries the full file name (folder and name).
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_fotos_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_descripcion varchar, p_path varchar, p_id_tipo_foto integer,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT f.id_pjf, t.descripcion,
           (coalesce(nullif(trim(f.path), ''), '') || coalesce(nullif(trim(f.file_name), ''), ''))::varchar,
           f.id_tipo_foto, 1, NULL::varchar
      FROM fotos_pjf f
      JOIN tipo_foto t ON t.id_tipo_foto = f.id_tipo_foto
     WHERE f.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY f.id_tipo_foto;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_capacitacion_pjf(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf integer, p_fecha_actualizacion timestamp, p_fecha_inicio timestamp,
               p_avance integer, p_nombre varchar, p_duracion varchar, p_tdur_descripcion varchar,
               p_cap_organizador varchar, p_cap_domicilio varchar, p_tcap_descripcion varchar,
               p_id_cap integer, p_id_tipo_dur integer, p_id_tipo_cap integer,
               p_observaciones varchar, err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT ce.id_pjf, ce.fecha_actualizacion, ce.fecha_inicio, ce.avance, c.nombre, c.duracion,
           td.descripcion, c.organizador, c.domicilio, tc.descripcion, c.id_capacitacion,
           c.id_tipo_duracion, c.id_tipo_capacitacion, ce.observaciones, 1, NULL::varchar
      FROM capacitaciones_empleado ce
      JOIN capacitaciones c ON c.id_capacitacion = ce.id_capacitacion
      JOIN tipo_capacitacion tc ON tc.id_tipo_capacitacion = c.id_tipo_capacitacion
      LEFT JOIN tipo_duracion td ON td.id_tipo_duracion = c.id_tipo_duracion
     WHERE ce.id_pjf = pkg_util.to_id(in_id_pjf)
     ORDER BY ce.id_capacitacion_empleado;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_inter_relacion(in_id_pjf varchar)
RETURNS TABLE (p_id_pjf_1 integer, p_pjf_1_nombre varchar, p_id_pjf_2 integer,
               p_pjf_2_nombre varchar, p_id_rel_1 integer, p_rel_nombre_1 varchar,
               p_rel_desc_1 varchar, p_id_rel_2 integer, p_rel_nombre_2 varchar,
               p_rel_desc_2 varchar, p_observaciones varchar, p_correo integer,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN QUERY
    SELECT i.id_pjf1, p1.nombre, i.id_pjf2, p2.nombre, i.id_tipo_relacion1, t1.nombre,
           t1.descripcion, i.id_tipo_relacion2, t2.nombre, t2.descripcion, i.observaciones,
           i.comparte_correo, 1, NULL::varchar
      FROM inter_relaciones i
      JOIN pjf p1 ON p1.id_pjf = i.id_pjf1
      JOIN pjf p2 ON p2.id_pjf = i.id_pjf2
      JOIN tipo_inter_relaciones t1 ON t1.id_tipo_inter_relacion = i.id_tipo_relacion1
      JOIN tipo_inter_relaciones t2 ON t2.id_tipo_inter_relacion = i.id_tipo_relacion2
     WHERE i.id_pjf1 = pkg_util.to_id(in_id_pjf)
     ORDER BY abs(i.id_tipo_relacion1), i.id_tipo_relacion1 DESC, p2.nombre;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_relacion(in_filtro varchar)
RETURNS TABLE (p_id_relacion integer, p_nombre varchar, p_descripcion varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_id integer;
BEGIN
    v_id := pkg_util.filter_id(in_filtro);
    RETURN QUERY
    SELECT t.id_tipo_relacion, t.nombre, t.descripcion, 1, NULL::varchar
      FROM tipo_relacion t
     WHERE v_id IS NULL OR t.id_tipo_relacion = v_id
     ORDER BY t.id_tipo_relacion;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- State types of one relation type ("*" for all).
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_est_cliente(in_id_relacion varchar)
RETURNS TABLE (p_id integer, p_nombre varchar, p_descripcion varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_rel integer;
BEGIN
    v_rel := pkg_util.filter_id(in_id_relacion);
    RETURN QUERY
    SELECT t.id_estado, t.nombre, t.descripcion, 1, NULL::varchar
      FROM tipos_de_estados t
     WHERE v_rel IS NULL OR t.id_tipo_relacion = v_rel
     ORDER BY t.id_estado;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- Course catalogue; the filter is "*" or a course type id.
CREATE OR REPLACE FUNCTION pkg_pjf.traer_capacitaciones(in_filtro varchar)
RETURNS TABLE (p_id_tipo integer, p_id_capacitacion integer, p_nombre varchar,
               p_organizador varchar, err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_tipo integer;
BEGIN
    v_tipo := pkg_util.filter_id(in_filtro);
    RETURN QUERY
    SELECT c.id_tipo_capacitacion, c.id_capacitacion, c.nombre, c.organizador, 1, NULL::varchar
      FROM capacitaciones c
     WHERE v_tipo IS NULL OR c.id_tipo_capacitacion = v_tipo
     ORDER BY c.id_tipo_capacitacion, c.nombre;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_tipos_inter(in_filtro varchar)
RETURNS TABLE (p_id_tipo integer, p_nombre varchar, p_desc varchar, p_inv integer,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_id integer;
BEGIN
    v_id := pkg_util.filter_id(in_filtro);
    RETURN QUERY
    SELECT t.id_tipo_inter_relacion, t.nombre, t.descripcion, t.id_tipo_relacionado, 1, NULL::varchar
      FROM tipo_inter_relaciones t
     WHERE v_id IS NULL OR t.id_tipo_inter_relacion = v_id
     ORDER BY abs(t.id_tipo_inter_relacion), t.id_tipo_inter_relacion DESC;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_provincias(in_filtro varchar, in_id_pais varchar)
RETURNS TABLE (p_id_prov integer, p_id_pais integer, p_nombre varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_id integer;
    v_pais integer;
BEGIN
    v_id := pkg_util.filter_id(in_filtro);
    v_pais := pkg_util.filter_id(in_id_pais);
    RETURN QUERY
    SELECT p.id_provincia, p.id_pais, p.nombre, 1, NULL::varchar
      FROM provincias p
     WHERE (v_id IS NULL OR p.id_provincia = v_id) AND (v_pais IS NULL OR p.id_pais = v_pais)
     ORDER BY upper(p.nombre);
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_localidades(in_filtro varchar, in_id_pais varchar, in_id_prov varchar)
RETURNS TABLE (p_id_loc integer, p_id_prov integer, p_id_pais integer, p_nombre varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_id integer;
    v_pais integer;
    v_prov integer;
BEGIN
    v_id := pkg_util.filter_id(in_filtro);
    v_pais := pkg_util.filter_id(in_id_pais);
    v_prov := pkg_util.filter_id(in_id_prov);
    RETURN QUERY
    SELECT l.id_localidad, l.id_provincia, l.id_pais, l.nombre, 1, NULL::varchar
      FROM localidades l
     WHERE (v_id IS NULL OR l.id_localidad = v_id) AND (v_pais IS NULL OR l.id_pais = v_pais)
       AND (v_prov IS NULL OR l.id_provincia = v_prov)
     ORDER BY upper(l.nombre);
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- Code tables of the lookup loader: P_ID, P_DESCRIPCION.
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_registro(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_registro', 'id_tipo_registro', 'nombre', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_actividad(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_actividad', 'id_actividad', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_direccion(in_filtro varchar, in_id_relacion varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_direccion', 'id_tipo_direccion', 'descripcion', in_filtro, 'id_tipo_relacion', in_id_relacion) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_comunicacion(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_comunicacion', 'id_tipo_comunicacion', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_estado_civil(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_estado_civil', 'id_estado_civil', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_titulos(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_titulos', 'id_titulo', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_estudios(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_estudios', 'id_estudio', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_foto(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_foto', 'id_tipo_foto', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_capacitacion(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_capacitacion', 'id_tipo_capacitacion', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_duracion(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_duracion', 'id_tipo_duracion', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_paises(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('paises', 'id_pais', 'nombre', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_perfiles_usr(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_perfiles_usr', 'id_perfil', 'descripcion', in_filtro) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_tipo_familiar(in_filtro varchar)
RETURNS TABLE (p_id integer, p_descripcion varchar, err_status integer, errmsg varchar)
LANGUAGE sql STABLE AS $$ SELECT * FROM pkg_util.lookup('tipo_familiar', 'id_tipo_familiar', 'descripcion', in_filtro) $$;

-- Quick search: the fragment is matched literally except for the % and _ wildcards (no
-- backslash escapes), and the row cap applies inside the function, before the sort of the
-- whole match set.
CREATE OR REPLACE FUNCTION pkg_pjf.traer_datos_pjf_fast(in_condicion varchar)
RETURNS TABLE (p_id_pjf integer, p_name varchar, p_nom_tipo_relacion varchar,
               err_status integer, errmsg varchar)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_match text[];
BEGIN
    v_match := regexp_match(in_condicion,
        '^\s*ID_TIPO_RELACION\s*=\s*(-?\d+)\s+AND\s+UPPER\s*\(\s*NOMBRE_CLIENTE\s*\)\s+LIKE\s+''%([^'']*)%''\s*$', 'i');
    IF v_match IS NOT NULL THEN
        RETURN QUERY
        SELECT p.id_pjf, p.nombre, tr.nombre, 1, NULL::varchar
          FROM pjf p
          JOIN relacion r ON r.id_pjf = p.id_pjf AND r.deleted = 0
          JOIN tipo_relacion tr ON tr.id_tipo_relacion = r.id_tipo_relacion
         WHERE p.deleted = 0
           AND r.id_tipo_relacion = v_match[1]::integer
           AND upper(p.nombre) LIKE '%' || upper(v_match[2]) || '%' ESCAPE ''
         ORDER BY upper(p.nombre), p.id_pjf
         LIMIT 1000;
    ELSE
        v_match := regexp_match(in_condicion, '^\s*NRO_CLIENTE\s*=\s*(\d+)\s*$', 'i');
        IF v_match IS NULL THEN
            err_status := 0;
            errmsg := 'Condición de búsqueda no admitida';
            RETURN NEXT;
            RETURN;
        END IF;
        RETURN QUERY
        SELECT p.id_pjf, p.nombre, tr.nombre, 1, NULL::varchar
          FROM pjf p
          JOIN relacion r ON r.id_pjf = p.id_pjf AND r.deleted = 0
          JOIN tipo_relacion tr ON tr.id_tipo_relacion = r.id_tipo_relacion
         WHERE p.deleted = 0 AND p.id_pjf = v_match[1]::integer
         ORDER BY tr.id_tipo_relacion
         LIMIT 1000;
    END IF;
    IF NOT FOUND THEN err_status := 1; RETURN NEXT; END IF;
EXCEPTION WHEN OTHERS THEN
    p_id_pjf := NULL; p_name := NULL; p_nom_tipo_relacion := NULL;
    err_status := 0; errmsg := pkg_util.error_text(SQLERRM, SQLSTATE); RETURN NEXT;
END $$;

-- New PJF ids: the entry form's, for a signed-in user only.
CREATE OR REPLACE FUNCTION pkg_pjf.get_next_id_pjf(OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    v_id integer;
BEGIN
    PERFORM zat_sesion.exigir_funcion(61);
    -- Ids loaded by hand (data imports) are skipped.
    LOOP
        v_id := nextval('public.pjf_id_seq');
        EXIT WHEN NOT EXISTS (SELECT 1 FROM public.pjf WHERE id_pjf = v_id);
    END LOOP;
    ejecuto_correctamente := v_id;
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := 0;
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- The core record and its relation type.
CREATE OR REPLACE FUNCTION pkg_pjf.insert_pjf(
    in_id_pjf varchar,
    in_nombre varchar,
    in_id_perfil varchar,
    in_clave varchar,
    in_usuario varchar,
    in_id_rel varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(trim(in_nombre), '') = '' THEN
        RAISE EXCEPTION 'El nombre del PJF no puede quedar vacío' USING ERRCODE = '23502';
    END IF;
    INSERT INTO pjf (id_pjf, nombre, id_perfil, clave, usuario)
    VALUES (pkg_util.to_id(in_id_pjf), trim(in_nombre), coalesce(pkg_util.to_int(in_id_perfil), 0),
            nullif(trim(in_clave), ''), nullif(trim(in_usuario), ''));
    INSERT INTO relacion (id_pjf, id_tipo_relacion, deleted)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_id(in_id_rel), 0);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.update_pjf(
    in_id_pjf varchar,
    in_nombre varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    IF coalesce(trim(in_nombre), '') = '' THEN
        RAISE EXCEPTION 'El nombre del PJF no puede quedar vacío' USING ERRCODE = '23502';
    END IF;
    UPDATE pjf SET nombre = trim(in_nombre) WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.baja_logica_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    target integer;
BEGIN
    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(61);
    IF ejecuto_correctamente <> const.ek_true() THEN
        RETURN;
    END IF;
    BEGIN
        target := pkg_util.to_id(in_id_pjf);
    EXCEPTION WHEN OTHERS THEN
        ejecuto_correctamente := const.ek_false();
        p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
        RETURN;
    END;
    IF EXISTS (SELECT 1 FROM public.pjf WHERE id_pjf = target AND coalesce(trim(usuario), '') <> '') THEN
        SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(64);
    END IF;
    IF ejecuto_correctamente = const.ek_true() THEN
        SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.baja_logica_pjf_sin_control(in_id_pjf);
    END IF;
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.blanquear_password(in_id_pjf character varying, in_mode character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'public', 'pg_temp'
AS $function$
            BEGIN
                SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(64);
                IF ejecuto_correctamente = const.ek_true() THEN
                    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.blanquear_password_sin_control(in_id_pjf, in_mode);
                END IF;
            END $function$;

-- Employee data; a marital state of 0 and a department of 0 or -1 are stored as none.
CREATE OR REPLACE FUNCTION pkg_pjf.insert_empleado_pjf(
    in_id_pjf varchar,
    in_id_estado_civil varchar,
    in_fecha_nacimiento varchar,
    in_sexo varchar,
    in_fecha_ingreso varchar,
    in_id_departamento varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO empleados (id_pjf, id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento)
    VALUES (pkg_util.to_id(in_id_pjf), nullif(pkg_util.to_int(in_id_estado_civil), 0),
            pkg_util.to_ts(in_fecha_nacimiento), in_sexo, pkg_util.to_ts(in_fecha_ingreso),
            CASE WHEN pkg_util.to_int(in_id_departamento) > 0 THEN pkg_util.to_int(in_id_departamento) END);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- Updates the employee data; a PJF that had none gets it (nothing typed is lost).
CREATE OR REPLACE FUNCTION pkg_pjf.update_empleado_pjf(
    in_id_pjf varchar,
    in_id_estado_civil varchar,
    in_fecha_nacimiento varchar,
    in_sexo varchar,
    in_fecha_ingreso varchar,
    in_id_depto varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO empleados (id_pjf, id_estado_civil, fecha_nacimiento, sexo, fecha_ingreso, id_tipo_departamento)
    VALUES (pkg_util.to_id(in_id_pjf), nullif(pkg_util.to_int(in_id_estado_civil), 0),
            pkg_util.to_ts(in_fecha_nacimiento), trim(in_sexo), pkg_util.to_ts(in_fecha_ingreso),
            CASE WHEN pkg_util.to_int(in_id_depto) > 0 THEN pkg_util.to_int(in_id_depto) END)
    ON CONFLICT (id_pjf) DO UPDATE
       SET id_estado_civil = EXCLUDED.id_estado_civil, fecha_nacimiento = EXCLUDED.fecha_nacimiento,
           sexo = EXCLUDED.sexo, fecha_ingreso = EXCLUDED.fecha_ingreso,
           id_tipo_departamento = EXCLUDED.id_tipo_departamento;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_contactos_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('comunicaciones', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_actividades_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('actividades_pjf', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_direcciones_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('direccion', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_documentos_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('registros_pjf', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_fotos_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('fotos_pjf', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_familiares_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('familiares', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_estados_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('estados_pjf', in_id_pjf) $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_capacitaciones_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('capacitaciones_empleado', in_id_pjf) $$;

-- Inter-relations are stored in both directions, so both go.
CREATE OR REPLACE FUNCTION pkg_pjf.delete_inter_relaciones_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql AS $$
DECLARE
    v_id integer;
BEGIN
    v_id := pkg_util.to_id(in_id_pjf);
    DELETE FROM inter_relaciones WHERE id_pjf1 = v_id OR id_pjf2 = v_id;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_actividad_pjf(
    in_id_pjf varchar,
    in_id_act varchar,
    in_pref varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO actividades_pjf (id_pjf, id_actividad, pref)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_int(in_id_act), coalesce(pkg_util.to_int(in_pref), 0));
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_comunicaciones_pjf(
    in_id_pjf varchar,
    in_id_comunicacion_orden varchar,
    in_id_tipo_comunicacion varchar,
    in_descripcion varchar,
    in_comunicacion_preferida varchar,
    in_observaciones varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO comunicaciones (id_pjf, id_comunicacion_orden, id_tipo_comunicacion, descripcion,
                                comunicacion_preferida, observaciones)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_int(in_id_comunicacion_orden),
            pkg_util.to_int(in_id_tipo_comunicacion), in_descripcion,
            coalesce(pkg_util.to_int(in_comunicacion_preferida), 0), in_observaciones);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_documentos_pjf(
    in_id_pjf varchar,
    in_id_tipo_registro varchar,
    in_id_registro_orden varchar,
    in_valor varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO registros_pjf (id_pjf, id_tipo_registro, id_registro_orden, valor)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_int(in_id_tipo_registro),
            pkg_util.to_int(in_id_registro_orden), in_valor);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_direcciones_pjf(
    in_id_pjf varchar,
    in_id_dir_orden varchar,
    in_id_tipo_dir varchar,
    in_id_pais varchar,
    in_id_prov varchar,
    in_id_loc varchar,
    in_calle varchar,
    in_piso varchar,
    in_altura varchar,
    in_dpto varchar,
    in_cp varchar,
    in_pref varchar,
    in_obs varchar,
    in_sector varchar,
    in_oficina varchar,
    in_destinatario varchar,
    in_campos_obligatorios varchar,
    in_fa varchar,
    in_pr varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO direccion (id_pjf, id_domicilio_orden, id_tipo_direccion, id_pais, id_provincia,
                           id_localidad, calle, piso, altura, dpto, cp, direccion_preferida,
                           observaciones, sector, oficina, destinatario, campos_obligatorios,
                           facturas, presupuestos)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_int(in_id_dir_orden), pkg_util.to_int(in_id_tipo_dir),
            pkg_util.to_int(in_id_pais), pkg_util.to_int(in_id_prov), pkg_util.to_int(in_id_loc),
            in_calle, in_piso, in_altura, in_dpto, in_cp, coalesce(pkg_util.to_int(in_pref), 0),
            in_obs, in_sector, in_oficina, in_destinatario, in_campos_obligatorios,
            coalesce(pkg_util.to_int(in_fa), 0), coalesce(pkg_util.to_int(in_pr), 0));
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_familiares_pjf(
    in_id_pjf varchar,
    in_id_tipo_familiar varchar,
    in_id_pais varchar,
    in_apellido varchar,
    in_nombre varchar,
    in_fecha_nacimiento varchar,
    in_sexo varchar,
    in_id_familiar_orden varchar,
    in_id_pjf_rel varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO familiares (id_pjf, id_tipo_familiar, id_pais, apellido, nombre, fecha_nacimiento,
                            sexo, id_familiar_orden, id_pjf_rel)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_int(in_id_tipo_familiar),
            nullif(pkg_util.to_int(in_id_pais), 0), in_apellido, in_nombre,
            pkg_util.to_ts(in_fecha_nacimiento), left(trim(in_sexo), 10),
            pkg_util.to_int(in_id_familiar_orden), coalesce(pkg_util.to_int(in_id_pjf_rel), 0));
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_estados_pjf(
    in_id_pjf varchar,
    in_observaciones varchar,
    in_fecha varchar,
    in_id_estado_pjf varchar,
    in_id_tipo_estado varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO estados_pjf (id_pjf, observaciones, fecha, id_estado_pjf, id_tipo_estado)
    VALUES (pkg_util.to_id(in_id_pjf), in_observaciones,
            coalesce(pkg_util.to_ts(in_fecha), localtimestamp(0)),
            pkg_util.to_int(in_id_estado_pjf), pkg_util.to_int(in_id_tipo_estado));
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_foto_pjf(
    in_id_pjf varchar,
    in_id_tipo_foto varchar,
    in_file_name varchar,
    in_path varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO fotos_pjf (id_pjf, id_tipo_foto, file_name, path)
    VALUES (pkg_util.to_id(in_id_pjf), pkg_util.to_int(in_id_tipo_foto), in_file_name, in_path);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_capacitaciones_pjf(
    in_p_id_pjf varchar,
    in_p_id_capacitacion_empleado varchar,
    in_p_fecha_actualizacion varchar,
    in_p_fecha_inicio varchar,
    in_p_avance varchar,
    in_p_id_capacitacion varchar,
    in_p_observaciones varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO capacitaciones_empleado (id_pjf, id_capacitacion_empleado, fecha_actualizacion,
                                         fecha_inicio, avance, id_capacitacion, observaciones)
    VALUES (pkg_util.to_id(in_p_id_pjf), pkg_util.to_int(in_p_id_capacitacion_empleado),
            pkg_util.to_ts(in_p_fecha_actualizacion), pkg_util.to_ts(in_p_fecha_inicio),
            pkg_util.to_int(in_p_avance), pkg_util.to_int(in_p_id_capacitacion), in_p_observaciones);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- One direction of an inter-relation; the client writes both. A pair written twice keeps
-- the mail flags of its first write.
CREATE OR REPLACE FUNCTION pkg_pjf.insert_inter_relaciones(
    in_p_id_pjf1 varchar,
    in_p_id_pjf2 varchar,
    in_p_id_tipo_relacion1 varchar,
    in_p_id_tipo_relacion2 varchar,
    in_p_observaciones varchar,
    in_p_co varchar,
    in_p_cg varchar,
    in_p_fo varchar,
    in_p_fg varchar,
    in_p_oo varchar,
    in_p_og varchar,
    in_p_so varchar,
    in_p_sg varchar,
    in_p_correo varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO inter_relaciones (id_pjf1, id_pjf2, id_tipo_relacion1, id_tipo_relacion2, observaciones,
                                  certificados_oficiales, certificados_generales, facturas_oficiales,
                                  facturas_generales, otros_oficiales, otros_generales,
                                  solicitudes_oficiales, solicitudes_generales, comparte_correo)
    VALUES (pkg_util.to_id(in_p_id_pjf1), pkg_util.to_id(in_p_id_pjf2), pkg_util.to_int(in_p_id_tipo_relacion1),
            pkg_util.to_int(in_p_id_tipo_relacion2), in_p_observaciones,
            coalesce(pkg_util.to_int(in_p_co), 0), coalesce(pkg_util.to_int(in_p_cg), 0),
            coalesce(pkg_util.to_int(in_p_fo), 0), coalesce(pkg_util.to_int(in_p_fg), 0),
            coalesce(pkg_util.to_int(in_p_oo), 0), coalesce(pkg_util.to_int(in_p_og), 0),
            coalesce(pkg_util.to_int(in_p_so), 0), coalesce(pkg_util.to_int(in_p_sg), 0),
            coalesce(pkg_util.to_int(in_p_correo), 0))
    ON CONFLICT (id_pjf1, id_pjf2, id_tipo_relacion1) DO UPDATE
       SET id_tipo_relacion2 = EXCLUDED.id_tipo_relacion2, observaciones = EXCLUDED.observaciones,
           comparte_correo = EXCLUDED.comparte_correo;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- A PJF's billing terms and fee scales, as the entry form writes them: values cast as the
-- server casts the form's bound values.
CREATE OR REPLACE FUNCTION pkg_pjf.delete_cond_facturacion_pjf(
    in_id_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pjf_cond_facturacion WHERE id_pjf = in_id_pjf::integer;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.delete_escalas_honorarios_pjf(
    in_id_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM pjf_escalas_honorarios WHERE id_pjf = in_id_pjf::integer;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_cond_facturacion_pjf(
    in_id_pjf varchar,
    in_vencimiento varchar,
    in_id_forma_de_pago varchar,
    in_cuit varchar,
    in_id_cond_iva varchar,
    in_ing_bruto varchar,
    in_id_moneda varchar,
    in_minimo varchar,
    in_maximo varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pjf_cond_facturacion (id_pjf, vencimiento, id_forma_de_pago, cuit, id_cond_iva, ing_bruto,
                                      id_moneda, minimo, maximo)
    VALUES (in_id_pjf::integer, in_vencimiento::integer, in_id_forma_de_pago::integer, in_cuit,
            in_id_cond_iva::integer, in_ing_bruto, in_id_moneda::integer, in_minimo::numeric, in_maximo::numeric);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_pjf.insert_escala_honorarios_pjf(
    in_id_pjf varchar,
    in_orden varchar,
    in_desde varchar,
    in_hasta varchar,
    in_porcentual varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pjf_escalas_honorarios (id_pjf, orden, desde, hasta, porcentual)
    VALUES (in_id_pjf::integer, in_orden::integer, in_desde::numeric, in_hasta::numeric, in_porcentual::numeric);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

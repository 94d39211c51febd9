-- PKG_PJF writers: functions with status. Each answers ek_true, or ek_false with the
-- server's message in p_error; nothing raises to the client, and a failed call changes
-- nothing (its work is undone before it answers).

-- New PJF ids come from a sequence; the return value is the id itself, 0 on failure.
CREATE FUNCTION pkg_pjf.get_next_id_pjf(OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql AS $$
DECLARE
    v_id integer;
BEGIN
    -- Ids loaded by hand (data imports) are skipped.
    LOOP
        v_id := nextval('pjf_id_seq');
        EXIT WHEN NOT EXISTS (SELECT 1 FROM pjf WHERE id_pjf = v_id);
    END LOOP;
    ejecuto_correctamente := v_id;
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := 0;
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- The core record and its relation type.
CREATE FUNCTION pkg_pjf.insert_pjf(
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

CREATE FUNCTION pkg_pjf.update_pjf(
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

-- Logical delete: the PJF and its relations stay, marked deleted.
CREATE FUNCTION pkg_pjf.baja_logica_pjf(
    in_id_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE pjf SET deleted = 1, fecha_baja = localtimestamp
     WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    UPDATE relacion SET deleted = 1 WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- An empty password sends the user to the change-password window at the next sign-in.
CREATE FUNCTION pkg_pjf.blanquear_password(
    in_id_pjf varchar,
    in_mode varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE pjf SET clave = '' WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- Employee data; a marital state of 0 and a department of 0 or -1 are stored as none.
CREATE FUNCTION pkg_pjf.insert_empleado_pjf(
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
CREATE FUNCTION pkg_pjf.update_empleado_pjf(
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

-- The list deletes of a PJF's save: every row of one list table goes. The table name is the
-- caller's constant, never client input.
CREATE FUNCTION pkg_util.delete_list_of_pjf(p_table text, in_id_pjf varchar,
    OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('DELETE FROM %I WHERE id_pjf = $1', p_table) USING pkg_util.to_id(in_id_pjf);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE FUNCTION pkg_pjf.delete_contactos_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('comunicaciones', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_actividades_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('actividades_pjf', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_direcciones_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('direccion', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_documentos_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('registros_pjf', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_fotos_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('fotos_pjf', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_familiares_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('familiares', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_estados_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('estados_pjf', in_id_pjf) $$;

CREATE FUNCTION pkg_pjf.delete_capacitaciones_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE sql AS $$ SELECT * FROM pkg_util.delete_list_of_pjf('capacitaciones_empleado', in_id_pjf) $$;

-- Inter-relations are stored in both directions, so both go.
CREATE FUNCTION pkg_pjf.delete_inter_relaciones_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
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

CREATE FUNCTION pkg_pjf.insert_actividad_pjf(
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

CREATE FUNCTION pkg_pjf.insert_comunicaciones_pjf(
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

CREATE FUNCTION pkg_pjf.insert_documentos_pjf(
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

CREATE FUNCTION pkg_pjf.insert_direcciones_pjf(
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

CREATE FUNCTION pkg_pjf.insert_familiares_pjf(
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

CREATE FUNCTION pkg_pjf.insert_estados_pjf(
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

CREATE FUNCTION pkg_pjf.insert_foto_pjf(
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

CREATE FUNCTION pkg_pjf.insert_capacitaciones_pjf(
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
CREATE FUNCTION pkg_pjf.insert_inter_relaciones(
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

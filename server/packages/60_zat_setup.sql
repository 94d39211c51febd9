-- zat_setup: what the owner alone runs (the client's grants, the first administrator, the
-- master account's password) and the bodies the checked writers call with the owner's rights.
-- The one definition of each function of the schema, applied by zat-migrate after the
-- versioned migrations on every run. A change of a function is made here; a new or dropped
-- signature needs its DROP in a versioned migration (see server/README.md).

CREATE OR REPLACE FUNCTION zat_setup.crear_administrador(p_usuario text, p_clave text, p_nombre text DEFAULT NULL)
RETURNS integer
LANGUAGE plpgsql AS $$
DECLARE
    v_usuario text := trim(coalesce(p_usuario, ''));
    v_id integer;
BEGIN
    IF v_usuario = '' OR length(v_usuario) > 20 THEN
        RAISE EXCEPTION 'El nombre de usuario debe tener entre 1 y 20 caracteres' USING ERRCODE = '22023';
    END IF;
    -- Never a password in the clear, and never a blank one (anyone could choose it first).
    IF coalesce(p_clave, '') NOT LIKE '$argon2id$%' THEN
        RAISE EXCEPTION 'La contraseña debe llegar como texto Argon2id' USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT 1 FROM pjf WHERE upper(trim(usuario)) = upper(v_usuario) AND deleted = 0) THEN
        RAISE EXCEPTION 'Ya existe el usuario %', v_usuario USING ERRCODE = '23505';
    END IF;
    SELECT ejecuto_correctamente INTO v_id FROM pkg_pjf.get_next_id_pjf();
    IF coalesce(v_id, 0) <= 0 THEN
        RAISE EXCEPTION 'No se pudo obtener el número de PJF';
    END IF;
    INSERT INTO pjf (id_pjf, nombre, usuario, clave, id_perfil)
    VALUES (v_id, coalesce(nullif(trim(p_nombre), ''), v_usuario), v_usuario, p_clave, 1);
    INSERT INTO relacion (id_pjf, id_tipo_relacion) VALUES (v_id, 1);
    INSERT INTO perfiles_por_usuario (id_pjf, id_modulo, id_perfil, estado)
    SELECT v_id, id_modulo, id_perfil, 1 FROM perfiles;
    RETURN v_id;
END $$;

-- The client's rights, from nothing each time.
-- It says nothing but errors: the notices of what it drops first are no one's to act on.
CREATE OR REPLACE FUNCTION zat_setup.derechos_cliente(p_role name) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp SET client_min_messages = warning AS $$
DECLARE
    t record;
    cols text;
    funcs integer[];
    owner_oid oid := (SELECT nspowner FROM pg_namespace WHERE nspname = 'zat_sesion');
BEGIN
    -- The database: connect, nothing else (no temporary objects, for no one but the owner).
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC, %I', current_database(), p_role);
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), p_role);
    EXECUTE format('REVOKE ALL ON SCHEMA public, const, pkg_pjf, pkg_security, pkg_muestras, pkg_util, zat_ad, zat_sesion, zat_setup FROM PUBLIC, %I', p_role);
    EXECUTE format('GRANT USAGE ON SCHEMA public, const, pkg_pjf, pkg_security, pkg_muestras, pkg_util, zat_ad, zat_sesion TO %I', p_role);
    -- Earlier versions of this grant gave every table: start again from nothing.
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public, zat_ad, zat_sesion, zat_setup FROM PUBLIC, %I', p_role);
    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC, %I', p_role);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA public, zat_ad TO %I', p_role);

    -- Functions: none by default (the owner's own functions only; those of extensions are not
    -- the owner's to grant). The packages' functions, the compatibility functions of public,
    -- and of zat_sesion the sign-in and what the rows' rules and guards call.
    FOR t IN SELECT p.oid::regprocedure AS sig, n.nspname, p.proname, p.prorettype
               FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE n.nspname IN ('public', 'const', 'pkg_pjf', 'pkg_security', 'pkg_muestras', 'pkg_util',
                                  'zat_ad', 'zat_sesion', 'zat_setup', 'zat_crypto')
                AND p.proowner = owner_oid
                AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e') LOOP
        EXECUTE format('REVOKE ALL ON ROUTINE %s FROM PUBLIC, %I', t.sig, p_role);
        IF (t.nspname IN ('const', 'pkg_pjf', 'pkg_security', 'pkg_muestras', 'pkg_util')
            OR (t.nspname = 'public' AND t.prorettype <> 'trigger'::regtype
                AND t.proname NOT LIKE 'zat\_pjf\_lista\_%' AND t.proname <> 'zat_next_free_id')
            OR (t.nspname = 'zat_sesion' AND t.proname IN ('ingresar', 'verificar_clave', 'ingresar_maestro', 'vincular',
                    'salir', 'usuario', 'tiene_funcion', 'exigir_usuario', 'exigir_funcion', 'es_propietario',
                    'como_propietario', 'enviar_mensaje', 'contar_intento', 'comprobar_intento')))
           AND t.prorettype <> 'trigger'::regtype THEN
            EXECUTE format('GRANT EXECUTE ON ROUTINE %s TO %I', t.sig, p_role);
        END IF;
    END LOOP;

    -- The password column is readable by no client role.
    SELECT string_agg(quote_ident(attname), ', ' ORDER BY attnum) INTO cols
      FROM pg_attribute WHERE attrelid = 'public.pjf'::regclass AND attnum > 0 AND NOT attisdropped
       AND attname <> 'clave';
    EXECUTE format('REVOKE SELECT ON public.pjf FROM %I', p_role);
    EXECUTE format('GRANT SELECT (%s) ON public.pjf TO %I', cols, p_role);

    FOR t IN SELECT c.oid, c.relname FROM pg_class c
              WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p') LOOP
        -- Rows are read by a bound session only; before the sign-in, the window's list of
        -- companies (pjf and relacion of type 10) is all there is. Writes are the guards'.
        EXECUTE format('ALTER TABLE public.%I ENABLE ROW LEVEL SECURITY', t.relname);
        EXECUTE format('DROP POLICY IF EXISTS zat_lectura ON public.%I', t.relname);
        EXECUTE format('DROP POLICY IF EXISTS zat_alta ON public.%I', t.relname);
        EXECUTE format('DROP POLICY IF EXISTS zat_cambio ON public.%I', t.relname);
        EXECUTE format('DROP POLICY IF EXISTS zat_baja ON public.%I', t.relname);
        EXECUTE format('CREATE POLICY zat_lectura ON public.%I FOR SELECT TO %I USING ((SELECT zat_sesion.usuario()) IS NOT NULL%s)',
                       t.relname, p_role,
                       CASE t.relname
                           WHEN 'pjf' THEN ' OR EXISTS (SELECT 1 FROM public.relacion r WHERE r.id_pjf = pjf.id_pjf AND r.id_tipo_relacion = 10)'
                           WHEN 'relacion' THEN ' OR id_tipo_relacion = 10'
                           -- A user reads the mail and events addressed to them; the audit
                           -- viewer's function 40 reads them all.
                           WHEN 'mensajes' THEN ' AND (a_pjf = (SELECT zat_sesion.usuario()) OR (SELECT zat_sesion.tiene_funcion(40)))'
                           ELSE '' END);
        EXECUTE format('CREATE POLICY zat_alta ON public.%I FOR INSERT TO %I WITH CHECK (true)', t.relname, p_role);
        EXECUTE format('CREATE POLICY zat_cambio ON public.%I FOR UPDATE TO %I USING (true) WITH CHECK (true)', t.relname, p_role);
        EXECUTE format('CREATE POLICY zat_baja ON public.%I FOR DELETE TO %I USING (true)', t.relname, p_role);
        CONTINUE WHEN t.relname = 'mensajes';
        SELECT e.funciones INTO funcs FROM zat_setup.escritura_por_tabla e WHERE e.tabla = t.relname;
        IF NOT FOUND THEN
            funcs := '{61,140}';
        END IF;
        EXECUTE format('DROP TRIGGER IF EXISTS zat_guardia ON public.%I', t.relname);
        IF cardinality(funcs) > 0 THEN
            EXECUTE format('GRANT INSERT, UPDATE, DELETE ON public.%I TO %I', t.relname, p_role);
            EXECUTE format('CREATE TRIGGER zat_guardia BEFORE INSERT OR UPDATE OR DELETE ON public.%I '
                           'FOR EACH STATEMENT EXECUTE FUNCTION zat_sesion.guardar_escritura(%s)',
                           t.relname, array_to_string(funcs, ', '));
        END IF;
    END LOOP;
    -- Views read with the reader's rights, so the rows' rules above hold through them too.
    -- The PJF list is read through its view only, which checks the session itself.
    EXECUTE format('REVOKE SELECT ON public.pjf_lista FROM %I', p_role);
    FOR t IN SELECT c.oid, n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname IN ('public', 'zat_ad') AND c.relkind = 'v'
                AND (n.nspname, c.relname) <> ('public', 'vw_pjf') LOOP
        EXECUTE format('ALTER VIEW %I.%I SET (security_invoker = true)', t.nspname, t.relname);
    END LOOP;
    -- The updatable view of the fee scales writes its table (guarded above).
    EXECUTE format('GRANT INSERT, UPDATE, DELETE ON zat_ad.pjf_escalas_honorarios TO %I', p_role);
    -- Of mail, only the two marks change; rows are added through zat_sesion.enviar_mensaje.
    EXECUTE format('GRANT UPDATE (fecha_leido, deleted) ON public.mensajes TO %I', p_role);
END $$;

-- A status writer under a function check: the refusal is its ek_false with the message.
CREATE OR REPLACE FUNCTION zat_setup.con_funcion(p_funcion integer, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.exigir_funcion(p_funcion);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- The lists a PJF's save empties before it writes them again; no other table.
CREATE OR REPLACE FUNCTION zat_setup.listas_de_pjf() RETURNS name[]
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog AS $$
    SELECT ARRAY['comunicaciones', 'actividades_pjf', 'direccion', 'registros_pjf', 'fotos_pjf', 'familiares',
                 'estados_pjf', 'capacitaciones_empleado']::name[]
$$;

CREATE OR REPLACE FUNCTION zat_setup.delete_list_of_pjf_sin_control(p_table text, in_id_pjf varchar,
    OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    IF p_table IS NULL OR NOT (p_table::name = ANY (zat_setup.listas_de_pjf())) THEN
        RAISE EXCEPTION 'Lista de PJF desconocida: %', coalesce(p_table, '') USING ERRCODE = '42501';
    END IF;
    EXECUTE format('DELETE FROM public.%I WHERE id_pjf = $1', p_table) USING pkg_util.to_id(in_id_pjf);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- A row of mensajes as every writer stores it: the id the next over every row (also those a
-- session may not read), sent now, neither read nor deleted (1900-01-01). The owner's only.
CREATE OR REPLACE FUNCTION zat_setup.escribir_mensaje(p_tipo integer, p_importancia integer, p_subject varchar,
                                           p_body varchar, p_de_pjf integer, p_a_pjf integer) RETURNS integer
LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
    INSERT INTO public.mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido,
                                 subject, body, de_pjf, a_pjf, deleted)
    VALUES ((SELECT coalesce(max(id_mensaje), 0) + 1 FROM public.mensajes), p_tipo, p_importancia, localtimestamp,
            TIMESTAMP '1900-01-01', p_subject, p_body, p_de_pjf, p_a_pjf, TIMESTAMP '1900-01-01')
    RETURNING id_mensaje
$$;

CREATE OR REPLACE FUNCTION zat_setup.fijar_clave_maestro(p_clave text)
 RETURNS void
 LANGUAGE plpgsql
 SET search_path TO 'pg_catalog', 'pg_temp'
AS $function$
BEGIN
    IF p_clave IS NULL THEN
        DELETE FROM zat_sesion.maestro;
        RETURN;
    END IF;
    IF NOT zat_crypto.argon2_is_hash(trim(p_clave)) THEN
        RAISE EXCEPTION 'La contraseña debe llegar como texto Argon2id' USING ERRCODE = '22023';
    END IF;
    INSERT INTO zat_sesion.maestro (clave) VALUES (trim(p_clave))
    ON CONFLICT (unico) DO UPDATE SET clave = EXCLUDED.clave, cambiada = now();
END $function$;

CREATE OR REPLACE FUNCTION zat_setup.baja_logica_pjf_sin_control(in_id_pjf character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
AS $function$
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
END $function$;

CREATE OR REPLACE FUNCTION zat_setup.blanquear_password_sin_control(in_id_pjf character varying, in_mode character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
AS $function$
BEGIN
    UPDATE pjf SET clave = '' WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $function$;

CREATE OR REPLACE FUNCTION zat_setup.grabar_username_sin_control(in_id_pjf character varying, in_name character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
AS $function$
BEGIN
    IF coalesce(trim(in_name), '') = '' THEN
        RAISE EXCEPTION 'El nombre de usuario no puede quedar vacío' USING ERRCODE = '23502';
    END IF;
    UPDATE pjf SET usuario = trim(in_name) WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $function$;

CREATE OR REPLACE FUNCTION zat_setup.revoke_user_sin_control(in_id_pjf character varying, in_temporal character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
AS $function$
BEGIN
    PERFORM 1 FROM pjf WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND usuario IS NOT NULL;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'El PJF % no es usuario del sistema', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    IF coalesce(pkg_util.to_int(in_temporal), 0) = 0 THEN
        DELETE FROM perfiles_por_usuario WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    ELSE
        UPDATE perfiles_por_usuario SET estado = 0, fecha_modificacion = localtimestamp
         WHERE id_pjf = pkg_util.to_id(in_id_pjf);
    END IF;
    ejecuto_correctamente := coalesce(ejecuto_correctamente, const.ek_true());
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $function$;

CREATE OR REPLACE FUNCTION zat_setup.borrar_perfil_sin_control(p_id_modulo integer, p_id_perfil integer)
 RETURNS boolean
 LANGUAGE plpgsql
AS $function$
BEGIN
    PERFORM 1 FROM perfiles WHERE id_modulo = p_id_modulo AND id_perfil = p_id_perfil FOR UPDATE;
    IF EXISTS (SELECT 1 FROM perfiles_por_usuario
                WHERE estado = 1 AND id_modulo = p_id_modulo AND id_perfil = p_id_perfil) THEN
        RETURN false;
    END IF;
    DELETE FROM funciones_por_perfil WHERE id_modulo = p_id_modulo AND id_perfil = p_id_perfil;
    DELETE FROM perfiles WHERE id_modulo = p_id_modulo AND id_perfil = p_id_perfil;
    RETURN true;
END $function$;

CREATE OR REPLACE FUNCTION zat_setup.asignar_perfil_usuario_sin_control(p_id_modulo integer, p_id_pjf integer, p_id_perfil integer)
 RETURNS void
 LANGUAGE plpgsql
AS $function$
BEGIN
    PERFORM 1 FROM perfiles WHERE id_modulo = p_id_modulo AND id_perfil = p_id_perfil FOR KEY SHARE;
    IF NOT FOUND THEN
        RAISE foreign_key_violation USING MESSAGE = format('El perfil %s del módulo %s no existe', p_id_perfil, p_id_modulo);
    END IF;
    DELETE FROM perfiles_por_usuario WHERE id_modulo = p_id_modulo AND id_pjf = p_id_pjf;
    INSERT INTO perfiles_por_usuario (id_pjf, id_perfil, id_modulo, fecha_modificacion, estado)
    VALUES (p_id_pjf, p_id_perfil, p_id_modulo, localtimestamp, 1);
END $function$;

-- Reached only through the checked writers and the owner's tools.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA zat_setup FROM PUBLIC;

-- What the client's login role may do. The role is shared by every workstation, so the rights
-- are the server's: writes are allowed only to a session bound to a user (0030) who holds the
-- function the write belongs to, password strings are readable by no client role, and the
-- audit trail can be added to but never changed. zat_setup.derechos_cliente(role) gives a role
-- this set; `zat-migrate --grant ROLE` calls it after every upgrade.

-- The function (any of them) a write to each table belongs to. A table of the schema that is
-- not named here is a code table, written by the table editors (61 or 140); one named with an
-- empty list is not written by the client at all.
CREATE TABLE zat_setup.escritura_por_tabla (
    tabla     name PRIMARY KEY,
    funciones integer[] NOT NULL
);
INSERT INTO zat_setup.escritura_por_tabla (tabla, funciones) VALUES
    -- PJF entry form and its lists
    ('pjf', '{61}'), ('relacion', '{61}'), ('registros_pjf', '{61}'), ('actividades_pjf', '{61}'),
    ('direccion', '{61}'), ('comunicaciones', '{61}'), ('familiares', '{61}'), ('empleados', '{61}'),
    ('fotos_pjf', '{61}'), ('estados_pjf', '{61}'), ('capacitaciones_empleado', '{61}'),
    ('inter_relaciones', '{61}'), ('pjf_cond_facturacion', '{61}'), ('pjf_escalas_honorarios', '{61}'),
    -- security manager
    ('perfiles', '{64}'), ('funciones_por_perfil', '{64}'), ('reportes_por_perfil', '{64}'),
    ('perfiles_por_usuario', '{64}'),
    -- vouchers and movements (a debit note bills movements, and its voiding frees them)
    ('facturas_cabecera', '{100}'), ('facturas_detalle', '{100}'), ('movimientos', '{110,100}'),
    -- articles
    ('items_a_facturar', '{140}'), ('items_por_tipo_comprobante', '{140}'),
    -- read only for the client: the menu, reports, saved queries, message types, versions
    ('modulos', '{}'), ('funciones', '{}'), ('reportes', '{}'), ('tipos_de_mensajes', '{}'),
    ('consultas', '{}'), ('consultas_filtros', '{}'), ('tipos_de_consultas', '{}'),
    ('alias_de_campos', '{}'), ('zat_schema_version', '{}'),
    -- kept by the server's own triggers from the PJF's tables
    ('pjf_lista', '{}');

-- Whether the connection is the schema owner's own (migrations, maintenance): it is not the
-- client's and its statements are not checked. The login role cannot be changed by a client.
CREATE FUNCTION zat_sesion.es_propietario() RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN pg_has_role(session_user, (SELECT nspowner FROM pg_namespace WHERE nspname = 'zat_sesion'), 'MEMBER');
END $$;

-- Raises 42501 unless the bound user holds one of the functions; the owner's own connection
-- passes.
CREATE FUNCTION zat_sesion.exigir_funcion(VARIADIC p_funciones integer[]) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF zat_sesion.es_propietario() THEN
        RETURN;
    END IF;
    PERFORM zat_sesion.exigir_usuario();
    IF NOT EXISTS (SELECT 1 FROM unnest(p_funciones) f WHERE zat_sesion.tiene_funcion(f)) THEN
        RAISE EXCEPTION 'El usuario no tiene permiso para esta operación (función %)',
            array_to_string(p_funciones, ' o ') USING ERRCODE = '42501';
    END IF;
END $$;

-- Whether the statement runs with the rights of the table's owner: a migration, or one of the
-- owner's SECURITY DEFINER functions, which check for themselves.
CREATE FUNCTION zat_sesion.como_propietario(p_tabla oid) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = p_tabla), 'MEMBER');
END $$;

-- Statement guard of a table the client writes: the table owner (migrations and the owner's
-- own functions, which check for themselves) passes; anyone else needs a bound user holding
-- one of the functions given as the trigger's arguments.
CREATE FUNCTION zat_sesion.guardar_escritura() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT zat_sesion.como_propietario(TG_RELID) THEN
        PERFORM zat_sesion.exigir_funcion(VARIADIC TG_ARGV::integer[]);
    END IF;
    RETURN NULL;
END $$;

-- Password strings and user names change only through pkg_security, which checks who asks.
CREATE FUNCTION zat_sesion.guardar_credenciales() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF zat_sesion.como_propietario(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF (TG_OP = 'INSERT' AND (coalesce(trim(NEW.clave), '') <> '' OR coalesce(trim(NEW.usuario), '') <> ''))
       OR (TG_OP = 'UPDATE' AND (NEW.clave IS DISTINCT FROM OLD.clave OR NEW.usuario IS DISTINCT FROM OLD.usuario)) THEN
        RAISE EXCEPTION 'La contraseña y el nombre de usuario se cambian solo desde la administración de usuarios'
            USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END $$;

-- Mail: a user changes only the read and deleted marks of mail addressed to them (the column
-- rights allow no other column); audit and configuration events are never changed.
CREATE FUNCTION zat_sesion.guardar_mensajes() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF zat_sesion.como_propietario(TG_RELID) THEN
        RETURN NEW;
    END IF;
    IF OLD.id_tipo_de_mensaje <> 1 THEN
        RAISE EXCEPTION 'Los eventos de auditoría no se modifican' USING ERRCODE = '42501';
    END IF;
    IF OLD.a_pjf IS DISTINCT FROM zat_sesion.exigir_usuario() THEN
        RAISE EXCEPTION 'Solo puede marcar el correo dirigido a usted' USING ERRCODE = '42501';
    END IF;
    RETURN NEW;
END $$;

CREATE TRIGGER pjf_credenciales BEFORE INSERT OR UPDATE ON public.pjf
    FOR EACH ROW EXECUTE FUNCTION zat_sesion.guardar_credenciales();
CREATE TRIGGER mensajes_marcas BEFORE UPDATE ON public.mensajes
    FOR EACH ROW EXECUTE FUNCTION zat_sesion.guardar_mensajes();

-- Gives a role the client's rights: reading every table and view but the password column,
-- writing the tables of zat_setup.escritura_por_tabla (each behind its guard), adding mail and
-- audit rows, and executing the packages (whose writers check the function they belong to).
-- Tables added by later migrations get their guard here too, so run it after every upgrade.
CREATE FUNCTION zat_setup.derechos_cliente(p_role name) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    t record;
    cols text;
    funcs integer[];
BEGIN
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO %I', current_database(), p_role);
    EXECUTE format('GRANT USAGE ON SCHEMA public, const, pkg_pjf, pkg_security, pkg_muestras, pkg_util, zat_ad, zat_sesion TO %I', p_role);
    -- Earlier versions of this grant gave every table: start again from nothing.
    EXECUTE format('REVOKE ALL ON ALL TABLES IN SCHEMA public, zat_ad, zat_sesion FROM %I', p_role);
    EXECUTE format('REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM %I', p_role);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA public, zat_ad TO %I', p_role);
    EXECUTE format('GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %I', p_role);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA const, pkg_pjf, pkg_security, pkg_muestras, pkg_util, public TO %I', p_role);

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
    -- The PJF list is read through its view only, which checks the session itself (below).
    EXECUTE format('REVOKE SELECT ON public.pjf_lista FROM %I', p_role);
    FOR t IN SELECT c.oid, n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
              WHERE n.nspname IN ('public', 'zat_ad') AND c.relkind = 'v'
                AND (n.nspname, c.relname) <> ('public', 'vw_pjf') LOOP
        EXECUTE format('ALTER VIEW %I.%I SET (security_invoker = true)', t.nspname, t.relname);
    END LOOP;
    -- The updatable view of the fee scales writes its table (guarded above).
    EXECUTE format('GRANT INSERT, UPDATE, DELETE ON zat_ad.pjf_escalas_honorarios TO %I', p_role);
    -- Mail and audit rows are added, and only the two marks of mail change.
    EXECUTE format('GRANT INSERT, UPDATE (fecha_leido, deleted) ON public.mensajes TO %I', p_role);
END $$;

-- The PJF list holds one row per PJF and relation, all readable by any signed-in user: its
-- view reads the table with the owner's rights and lets rows through to a bound session (or
-- the owner's own) only. Row-level security would do the same, but under it the browser's
-- searches (LIKE, upper(), which are not leakproof) could not use the list's indexes. The
-- check has no column in it, so the server decides it once, before it reads any row.
CREATE OR REPLACE VIEW public.vw_pjf AS
    SELECT * FROM public.pjf_lista
     WHERE (SELECT zat_sesion.usuario() IS NOT NULL OR zat_sesion.es_propietario());
ALTER VIEW public.vw_pjf SET (security_invoker = false);

-- The next free id of a max+1 insert is looked for among every row, also those a session
-- cannot read.
ALTER FUNCTION public.zat_next_free_id() SECURITY DEFINER SET search_path = pg_catalog, pg_temp;

-- The security writers run with their owner's rights and check who asks.
CREATE OR REPLACE FUNCTION pkg_security.grabar_password(
    in_id_pjf varchar,
    in_pass varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    target integer := pkg_util.to_id(in_id_pjf);
BEGIN
    PERFORM 1 FROM pjf WHERE id_pjf = target AND deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    -- A user changes their own password; one without a password (new, or blanked by an
    -- administrator) chooses it before signing in.
    IF NOT zat_sesion.es_propietario() AND target IS DISTINCT FROM zat_sesion.usuario()
       AND NOT EXISTS (SELECT 1 FROM pjf WHERE id_pjf = target AND deleted = 0 AND coalesce(trim(clave), '') = '') THEN
        RAISE EXCEPTION 'Solo el propio usuario puede cambiar su contraseña' USING ERRCODE = '42501';
    END IF;
    IF NOT zat_crypto.argon2_is_hash(coalesce(trim(in_pass), '')) THEN
        RAISE EXCEPTION 'La contraseña debe llegar cifrada' USING ERRCODE = '22023';
    END IF;
    UPDATE pjf SET clave = trim(in_pass) WHERE id_pjf = target;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- The remaining user administration needs the security manager's function 64: the old bodies
-- run under a check that is made first, with their owner's rights.
ALTER FUNCTION pkg_security.grabar_username(varchar, varchar) RENAME TO grabar_username_sin_control;
ALTER FUNCTION pkg_security.revoke_user(varchar, varchar) RENAME TO revoke_user_sin_control;
ALTER FUNCTION pkg_pjf.blanquear_password(varchar, varchar) RENAME TO blanquear_password_sin_control;
ALTER FUNCTION pkg_pjf.baja_logica_pjf(varchar) RENAME TO baja_logica_pjf_sin_control;
ALTER FUNCTION pkg_util.delete_list_of_pjf(text, varchar) RENAME TO delete_list_of_pjf_sin_control;
ALTER FUNCTION pkg_security.borrar_perfil(integer, integer) RENAME TO borrar_perfil_sin_control;
ALTER FUNCTION pkg_security.asignar_perfil_usuario(integer, integer, integer) RENAME TO asignar_perfil_usuario_sin_control;
ALTER FUNCTION pkg_security.grabar_username_sin_control(varchar, varchar) SET SCHEMA zat_setup;
ALTER FUNCTION pkg_security.revoke_user_sin_control(varchar, varchar) SET SCHEMA zat_setup;
ALTER FUNCTION pkg_pjf.blanquear_password_sin_control(varchar, varchar) SET SCHEMA zat_setup;
ALTER FUNCTION pkg_pjf.baja_logica_pjf_sin_control(varchar) SET SCHEMA zat_setup;
ALTER FUNCTION pkg_util.delete_list_of_pjf_sin_control(text, varchar) SET SCHEMA zat_setup;
ALTER FUNCTION pkg_security.borrar_perfil_sin_control(integer, integer) SET SCHEMA zat_setup;
ALTER FUNCTION pkg_security.asignar_perfil_usuario_sin_control(integer, integer, integer) SET SCHEMA zat_setup;

-- A status writer under a function check: the refusal is its ek_false with the message.
CREATE FUNCTION zat_setup.con_funcion(p_funcion integer, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql STABLE SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.exigir_funcion(p_funcion);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- Each status writer again under its old name: the check, then the old body, both with the
-- owner's rights. The list deletes of a PJF's save belong to the entry form's function 61.
DO $$
DECLARE
    w record;
BEGIN
    FOR w IN SELECT * FROM (VALUES
        ('pkg_security', 'grabar_username', 'in_id_pjf varchar, in_name varchar', 'in_id_pjf, in_name', 64),
        ('pkg_security', 'revoke_user', 'in_id_pjf varchar, in_temporal varchar', 'in_id_pjf, in_temporal', 64),
        ('pkg_pjf', 'blanquear_password', 'in_id_pjf varchar, in_mode varchar', 'in_id_pjf, in_mode', 64),
        ('pkg_util', 'delete_list_of_pjf', 'p_table text, in_id_pjf varchar', 'p_table, in_id_pjf', 61))
        AS v(esquema, nombre, parametros, argumentos, funcion) LOOP
        EXECUTE format($f$
            CREATE FUNCTION %I.%I(%s, OUT ejecuto_correctamente integer, OUT p_error varchar)
            LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $b$
            BEGIN
                SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(%s);
                IF ejecuto_correctamente = const.ek_true() THEN
                    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.%I(%s);
                END IF;
            END $b$ $f$, w.esquema, w.nombre, w.parametros, w.funcion, w.nombre || '_sin_control', w.argumentos);
    END LOOP;
END $$;

-- Deleting the PJF of a system user takes that user's sign-in away: user administration too.
CREATE FUNCTION pkg_pjf.baja_logica_pjf(in_id_pjf varchar, OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(61);
    IF ejecuto_correctamente = const.ek_true()
       AND EXISTS (SELECT 1 FROM pjf WHERE id_pjf = pkg_util.to_id(in_id_pjf) AND coalesce(trim(usuario), '') <> '') THEN
        SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(64);
    END IF;
    IF ejecuto_correctamente = const.ek_true() THEN
        SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.baja_logica_pjf_sin_control(in_id_pjf);
    END IF;
END $$;

CREATE FUNCTION pkg_security.borrar_perfil(p_id_modulo integer, p_id_perfil integer) RETURNS boolean
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.exigir_funcion(64);
    RETURN zat_setup.borrar_perfil_sin_control(p_id_modulo, p_id_perfil);
END $$;

CREATE FUNCTION pkg_security.asignar_perfil_usuario(p_id_modulo integer, p_id_pjf integer, p_id_perfil integer)
RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.exigir_funcion(64);
    PERFORM zat_setup.asignar_perfil_usuario_sin_control(p_id_modulo, p_id_pjf, p_id_perfil);
END $$;

-- The renamed bodies are reached only through the checked writers.
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA zat_setup FROM PUBLIC;

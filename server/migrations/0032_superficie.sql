-- The client's login holds no power of its own. What it may reach is declared once, in
-- zat_setup.derechos_cliente below and in server/client-rights.txt, which a test compares with
-- the catalogue; everything else is taken away:
--   - no temporary objects (an owner function must never run code or read a table the caller
--     could have made), no execution of the PJF list's triggers and maintenance;
--   - no sequence: new PJF ids come from pkg_pjf.get_next_id_pjf, for the entry form's users;
--   - mail and audit rows only through zat_sesion.enviar_mensaje, which takes the user from the
--     session's binding;
--   - pkg_util.delete_list_of_pjf deletes from the PJF's own lists only;
--   - taking a system user's PJF away (deleted, or the row itself) needs user administration.

-- The list's commit trigger reads and empties a temporary table: only its owner's.
CREATE OR REPLACE FUNCTION zat_pjf_lista_al_confirmar() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    v_table regclass := to_regclass('pg_temp.zat_pjf_lista_pendiente');
    v_ids integer[];
BEGIN
    IF v_table IS NULL OR (SELECT relowner FROM pg_catalog.pg_class WHERE oid = v_table) <> current_user::regrole THEN
        RAISE EXCEPTION 'zat_pjf_lista_pendiente no pertenece al dueño del esquema' USING ERRCODE = '42501';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_temp.zat_pjf_lista_pendiente WHERE id_pjf = NEW.id_pjf) THEN
        RETURN NULL;
    END IF;
    WITH d AS (DELETE FROM pg_temp.zat_pjf_lista_pendiente RETURNING id_pjf)
    SELECT array_agg(id_pjf) INTO v_ids FROM d;
    PERFORM public.zat_pjf_lista_refrescar(v_ids);
    RETURN NULL;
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

-- The lists a PJF's save empties before it writes them again; no other table.
CREATE FUNCTION zat_setup.listas_de_pjf() RETURNS name[]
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

CREATE OR REPLACE FUNCTION pkg_util.delete_list_of_pjf(p_table text, in_id_pjf varchar,
    OUT ejecuto_correctamente integer, OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(61);
    IF ejecuto_correctamente = const.ek_true() THEN
        SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.delete_list_of_pjf_sin_control(p_table, in_id_pjf);
    END IF;
END $$;

-- A system user's PJF (one with a user name) is taken away only by user administration (64):
-- deleting it, or marking it deleted, ends that user's sign-in.
CREATE FUNCTION zat_sesion.guardar_usuarios() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    IF NOT zat_sesion.como_propietario(TG_RELID) AND coalesce(trim(OLD.usuario), '') <> ''
       AND (TG_OP = 'DELETE' OR NEW.deleted IS DISTINCT FROM OLD.deleted) THEN
        PERFORM zat_sesion.exigir_funcion(64);
    END IF;
    RETURN CASE TG_OP WHEN 'DELETE' THEN OLD ELSE NEW END;
END $$;
CREATE TRIGGER pjf_usuarios BEFORE UPDATE OR DELETE ON public.pjf
    FOR EACH ROW EXECUTE FUNCTION zat_sesion.guardar_usuarios();

-- A row of mensajes as every writer stores it: the id the next over every row (also those a
-- session may not read), sent now, neither read nor deleted (1900-01-01). The owner's only.
CREATE FUNCTION zat_setup.escribir_mensaje(p_tipo integer, p_importancia integer, p_subject varchar,
                                           p_body varchar, p_de_pjf integer, p_a_pjf integer) RETURNS integer
LANGUAGE sql VOLATILE SET search_path = pg_catalog, pg_temp AS $$
    INSERT INTO public.mensajes (id_mensaje, id_tipo_de_mensaje, id_tipo_de_importancia, fecha_enviado, fecha_leido,
                                 subject, body, de_pjf, a_pjf, deleted)
    VALUES ((SELECT coalesce(max(id_mensaje), 0) + 1 FROM public.mensajes), p_tipo, p_importancia, localtimestamp,
            TIMESTAMP '1900-01-01', p_subject, p_body, p_de_pjf, p_a_pjf, TIMESTAMP '1900-01-01')
    RETURNING id_mensaje
$$;
REVOKE ALL ON FUNCTION zat_setup.escribir_mensaje(integer, integer, varchar, varchar, integer, integer) FROM PUBLIC;

-- Mail and audit rows. The user is the session's: an audit or configuration event (types 2
-- and 3) is addressed to the bound user and to no one else; a mail (type 1) names its sender.
CREATE FUNCTION zat_sesion.enviar_mensaje(p_tipo integer, p_importancia integer, p_subject varchar,
                                          p_body varchar, p_a_pjf integer) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_usuario integer := zat_sesion.exigir_usuario();
BEGIN
    IF p_tipo IS NULL OR p_tipo NOT IN (1, 2, 3) THEN
        RAISE EXCEPTION 'Tipo de mensaje no admitido: %', coalesce(p_tipo::text, '') USING ERRCODE = '42501';
    END IF;
    IF p_tipo <> 1 AND p_a_pjf IS DISTINCT FROM v_usuario THEN
        RAISE EXCEPTION 'Los eventos de auditoría son del usuario que ingresó al sistema' USING ERRCODE = '42501';
    END IF;
    RETURN zat_setup.escribir_mensaje(p_tipo, p_importancia, p_subject, p_body,
                                      CASE WHEN p_tipo = 1 THEN v_usuario ELSE 0 END, p_a_pjf);
END $$;

-- The batch's form of the same row (a status function: it never raises).
CREATE OR REPLACE FUNCTION pkg_util.insert_mensaje(
    in_tipo varchar,
    in_importancia varchar,
    in_subject varchar,
    in_body varchar,
    in_a_pjf varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.enviar_mensaje(in_tipo::integer, in_importancia::integer, in_subject, in_body, in_a_pjf::integer);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

-- Every function that runs with its owner's rights resolves names in pg_catalog first.
DO $$
DECLARE
    f record;
    v_path text;
BEGIN
    FOR f IN SELECT p.oid::regprocedure AS sig, p.proconfig
               FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
              WHERE p.prosecdef AND n.nspname NOT IN ('pg_catalog', 'information_schema')
                AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')
    LOOP
        SELECT substr(c, length('search_path=') + 1) INTO v_path
          FROM unnest(f.proconfig) c WHERE c LIKE 'search_path=%';
        CONTINUE WHEN v_path LIKE 'pg_catalog,%' OR v_path = 'pg_catalog';
        v_path := 'pg_catalog' || CASE WHEN coalesce(v_path, '') = '' THEN ', pg_temp'
                                       ELSE ', ' || regexp_replace(v_path, '(^|,\s*)pg_catalog(?=,|$)', '', 'g') END;
        EXECUTE format('ALTER FUNCTION %s SET search_path = %s', f.sig, v_path);
    END LOOP;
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

-- The old identification by name answers whether a user exists and their full name: a list of
-- the users for anyone with the login. The sign-in does not use it; a signed-in user may.
CREATE OR REPLACE FUNCTION pkg_security.ingreso_usuario(
    in_username varchar,
    OUT ejecuto_correctamente integer,
    OUT id integer,
    OUT name varchar,
    OUT perfil integer,
    OUT pass varchar,
    OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
    PERFORM zat_sesion.exigir_usuario();
    SELECT p.id_pjf, p.nombre, p.id_perfil, CASE WHEN coalesce(trim(p.clave), '') = '' THEN '' ELSE '*' END
      INTO id, name, perfil, pass
      FROM pjf p
     WHERE upper(trim(p.usuario)) = upper(trim(in_username)) AND p.deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Usuario inexistente: %', coalesce(trim(in_username), '') USING ERRCODE = 'P0002';
    END IF;
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

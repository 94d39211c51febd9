-- PKG_SECURITY: sign-in and user administration.
-- The one definition of each function of the schema, applied by zat-migrate after the
-- versioned migrations on every run. A change of a function is made here; a new or dropped
-- signature needs its DROP in a versioned migration (see server/README.md).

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

-- Bad ids are answered with the status, as every status function answers its failures.
CREATE OR REPLACE FUNCTION pkg_security.grabar_password(
    in_id_pjf varchar,
    in_pass varchar,
    OUT ejecuto_correctamente integer,
    OUT p_error varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
    target integer;
BEGIN
    target := pkg_util.to_id(in_id_pjf);
    PERFORM 1 FROM public.pjf WHERE id_pjf = target AND deleted = 0;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'No existe el PJF %', in_id_pjf USING ERRCODE = 'P0002';
    END IF;
    -- A user changes their own password; one without a password (new, or blanked by an
    -- administrator) chooses it before signing in.
    IF NOT zat_sesion.es_propietario() AND target IS DISTINCT FROM zat_sesion.usuario()
       AND NOT EXISTS (SELECT 1 FROM public.pjf WHERE id_pjf = target AND deleted = 0 AND coalesce(trim(clave), '') = '') THEN
        RAISE EXCEPTION 'Solo el propio usuario puede cambiar su contraseña' USING ERRCODE = '42501';
    END IF;
    IF NOT zat_crypto.argon2_is_hash(coalesce(trim(in_pass), '')) THEN
        RAISE EXCEPTION 'La contraseña debe llegar cifrada' USING ERRCODE = '22023';
    END IF;
    UPDATE public.pjf SET clave = trim(in_pass) WHERE id_pjf = target;
    -- The change's audit row, in the same transaction: during the sign-in the connection is
    -- bound to nobody yet.
    PERFORM zat_setup.escribir_mensaje(2, 2, 'Cambio de Clave', 'Cambio de clave desde la pantalla de Login', 0, target);
    ejecuto_correctamente := const.ek_true();
EXCEPTION WHEN OTHERS THEN
    ejecuto_correctamente := const.ek_false();
    p_error := pkg_util.error_text(SQLERRM, SQLSTATE);
END $$;

CREATE OR REPLACE FUNCTION pkg_security.grabar_username(in_id_pjf character varying, in_name character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'public', 'pg_temp'
AS $function$
            BEGIN
                SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(64);
                IF ejecuto_correctamente = const.ek_true() THEN
                    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.grabar_username_sin_control(in_id_pjf, in_name);
                END IF;
            END $function$;

CREATE OR REPLACE FUNCTION pkg_security.revoke_user(in_id_pjf character varying, in_temporal character varying, OUT ejecuto_correctamente integer, OUT p_error character varying)
 RETURNS record
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'public', 'pg_temp'
AS $function$
            BEGIN
                SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.con_funcion(64);
                IF ejecuto_correctamente = const.ek_true() THEN
                    SELECT * INTO ejecuto_correctamente, p_error FROM zat_setup.revoke_user_sin_control(in_id_pjf, in_temporal);
                END IF;
            END $function$;

CREATE OR REPLACE FUNCTION pkg_security.borrar_perfil(p_id_modulo integer, p_id_perfil integer)
 RETURNS boolean
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    PERFORM zat_sesion.exigir_funcion(64);
    RETURN zat_setup.borrar_perfil_sin_control(p_id_modulo, p_id_perfil);
END $function$;

CREATE OR REPLACE FUNCTION pkg_security.asignar_perfil_usuario(p_id_modulo integer, p_id_pjf integer, p_id_perfil integer)
 RETURNS void
 LANGUAGE plpgsql
 SECURITY DEFINER
 SET search_path TO 'pg_catalog', 'public', 'pg_temp'
AS $function$
BEGIN
    PERFORM zat_sesion.exigir_funcion(64);
    PERFORM zat_setup.asignar_perfil_usuario_sin_control(p_id_modulo, p_id_pjf, p_id_perfil);
END $function$;

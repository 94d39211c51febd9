-- Sign-in checked by the server and the binding of database sessions to the signed-in user.
-- The password is verified here (zat_crypto.argon2_verify, libsodium), so the stored string
-- never leaves the database. A successful sign-in answers a random token; only its hash is
-- kept. Every connection of the workstation presents the token when it opens, which binds
-- that backend (pid and start time) to the user; zat_sesion.usuario() answers who it is.
CREATE SCHEMA IF NOT EXISTS zat_crypto;
CREATE EXTENSION IF NOT EXISTS zat_crypto SCHEMA zat_crypto;
CREATE SCHEMA zat_sesion;

-- How long a token stays valid after a connection last presented it: a working day and some.
-- A bound connection keeps its user until it ends or the user signs out.
CREATE FUNCTION zat_sesion.horas_validez() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 14';

CREATE TABLE zat_sesion.sesiones (
    token_hash bytea PRIMARY KEY,
    id_pjf     integer NOT NULL,
    maestro    boolean NOT NULL DEFAULT false,
    puesto     varchar(250),
    creada     timestamptz NOT NULL DEFAULT now(),
    expira     timestamptz NOT NULL
);

-- One row per bound backend. A pid is reused by later backends; its start time is not.
CREATE TABLE zat_sesion.vinculos (
    pid        integer NOT NULL,
    inicio     timestamptz NOT NULL,
    token_hash bytea NOT NULL REFERENCES zat_sesion.sesiones ON DELETE CASCADE,
    PRIMARY KEY (pid, inicio)
);
CREATE INDEX vinculos_token ON zat_sesion.vinculos (token_hash);

-- The PJF the current backend is bound to; NULL when it is not bound. The checks below run on
-- every guarded statement, so they are PL/pgSQL, whose plans the session keeps (an SQL
-- function with its own settings is planned again at every call).
CREATE FUNCTION zat_sesion.usuario() RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    RETURN (SELECT s.id_pjf
              FROM zat_sesion.vinculos v JOIN zat_sesion.sesiones s USING (token_hash)
             WHERE v.pid = pg_backend_pid() AND v.inicio = zat_crypto.backend_start());
END $$;

-- Whether the bound user holds the function through an enabled grant of an active profile of
-- an active module (the rule of vw_perfil_usuario). The master account holds none.
CREATE FUNCTION zat_sesion.tiene_funcion(p_id_funcion integer) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_usuario integer := zat_sesion.usuario();
BEGIN
    RETURN EXISTS (
        SELECT 1
          FROM public.perfiles_por_usuario pu
          JOIN public.perfiles p ON p.id_modulo = pu.id_modulo AND p.id_perfil = pu.id_perfil
          JOIN public.modulos m ON m.id_modulo = pu.id_modulo
          JOIN public.funciones_por_perfil fp ON fp.id_modulo = pu.id_modulo AND fp.id_perfil = pu.id_perfil
         WHERE pu.id_pjf = v_usuario AND fp.id_funcion = p_id_funcion
           AND pu.estado = 1 AND p.estado = 1 AND m.estado = 1);
END $$;

-- Raises 42501 unless the session is bound to a user.
CREATE FUNCTION zat_sesion.exigir_usuario() RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    id integer := zat_sesion.usuario();
BEGIN
    IF id IS NULL THEN
        RAISE EXCEPTION 'La sesión no está identificada: ingrese al sistema nuevamente'
            USING ERRCODE = '42501';
    END IF;
    RETURN id;
END $$;

-- Binds this backend to the session of the token, replacing an earlier binding of it. An
-- earlier session that no connection is bound to any more ends (a sign-in again on the same
-- connection, a change of password at the sign-in); a token that is not valid leaves the
-- backend unbound.
CREATE FUNCTION zat_sesion.vincular(p_token text) RETURNS boolean
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    h bytea := sha256(convert_to(coalesce(p_token, ''), 'UTF8'));
    anterior bytea;
    valido boolean;
BEGIN
    SELECT token_hash INTO anterior FROM zat_sesion.vinculos
     WHERE pid = pg_backend_pid() AND inicio = zat_crypto.backend_start();
    -- This backend's row, and those of backends that have ended.
    DELETE FROM zat_sesion.vinculos v
     WHERE v.pid = pg_backend_pid() OR NOT EXISTS (SELECT 1 FROM pg_stat_activity a WHERE a.pid = v.pid);
    -- Expired sessions go unless a connection still holds them.
    DELETE FROM zat_sesion.sesiones s
     WHERE s.expira <= now() AND NOT EXISTS (SELECT 1 FROM zat_sesion.vinculos v WHERE v.token_hash = s.token_hash);
    UPDATE zat_sesion.sesiones SET expira = now() + make_interval(hours => zat_sesion.horas_validez())
     WHERE token_hash = h AND expira > now();
    valido := FOUND;
    IF valido THEN
        INSERT INTO zat_sesion.vinculos (pid, inicio, token_hash)
        VALUES (pg_backend_pid(), zat_crypto.backend_start(), h);
    END IF;
    IF anterior IS DISTINCT FROM h THEN
        DELETE FROM zat_sesion.sesiones s
         WHERE s.token_hash = anterior AND NOT EXISTS (SELECT 1 FROM zat_sesion.vinculos v WHERE v.token_hash = anterior);
    END IF;
    RETURN valido;
END $$;

-- A new session for the PJF, bound to this backend; answers its token.
CREATE FUNCTION zat_sesion.abrir(p_id_pjf integer, p_maestro boolean, p_puesto varchar) RETURNS text
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    token text := replace(gen_random_uuid()::text || gen_random_uuid()::text, '-', '');
BEGIN
    INSERT INTO zat_sesion.sesiones (token_hash, id_pjf, maestro, puesto, expira)
    VALUES (sha256(convert_to(token, 'UTF8')), p_id_pjf, p_maestro, left(p_puesto, 250),
            now() + make_interval(hours => zat_sesion.horas_validez()));
    PERFORM zat_sesion.vincular(token);
    RETURN token;
END $$;
REVOKE ALL ON FUNCTION zat_sesion.abrir(integer, boolean, varchar) FROM PUBLIC;

-- Checks a user's password. resultado: 1 right, 2 the user has no password yet and must
-- choose one, 0 unknown user, 3 wrong password. The stored password never leaves the server.
CREATE FUNCTION zat_sesion.comprobar(
    in_username varchar,
    in_password varchar,
    OUT resultado integer,
    OUT id_pjf integer,
    OUT nombre varchar,
    OUT perfil integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    stored text;
BEGIN
    SELECT p.id_pjf, p.nombre, p.id_perfil, coalesce(trim(p.clave), '')
      INTO id_pjf, nombre, perfil, stored
      FROM public.pjf p
     WHERE upper(trim(p.usuario)) = upper(trim(in_username)) AND p.deleted = 0;
    IF NOT FOUND THEN
        resultado := 0;
        id_pjf := NULL;
    ELSIF stored = '' THEN
        resultado := 2;
    ELSIF NOT zat_crypto.argon2_verify(stored, coalesce(in_password, '')) THEN
        resultado := 3;
    ELSE
        resultado := 1;
    END IF;
END $$;
REVOKE ALL ON FUNCTION zat_sesion.comprobar(varchar, varchar) FROM PUBLIC;

-- The sign-in window's check (resultado as above); a right password opens a session bound to
-- this backend and answers its token.
CREATE FUNCTION zat_sesion.ingresar(
    in_username varchar,
    in_password varchar,
    in_puesto varchar,
    OUT resultado integer,
    OUT token text,
    OUT id_pjf integer,
    OUT nombre varchar,
    OUT perfil integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
BEGIN
    SELECT c.resultado, c.id_pjf, c.nombre, c.perfil INTO resultado, id_pjf, nombre, perfil
      FROM zat_sesion.comprobar(in_username, in_password) c;
    IF resultado = 1 THEN
        token := zat_sesion.abrir(id_pjf, false, in_puesto);
    END IF;
END $$;

-- The authorising window's check: binds nothing, and a user without a password is refused.
CREATE FUNCTION zat_sesion.verificar_clave(
    in_username varchar,
    in_password varchar,
    OUT resultado integer,
    OUT id_pjf integer,
    OUT nombre varchar,
    OUT perfil integer)
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT CASE c.resultado WHEN 2 THEN 3 ELSE c.resultado END, c.id_pjf, c.nombre, c.perfil
      FROM zat_sesion.comprobar(in_username, in_password) c
$$;

-- The master account of a workstation's application file is checked there, not here, so the
-- server gives it a deliberately small identity: PJF 9999, which holds no profile. It can
-- read what any signed-in user reads and record its own audit events, and nothing more.
CREATE FUNCTION zat_sesion.ingresar_maestro(in_puesto varchar) RETURNS text
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    SELECT zat_sesion.abrir(9999, true, in_puesto)
$$;

-- Sign-out: the session goes, and with it the binding of every connection that presented it.
CREATE FUNCTION zat_sesion.salir() RETURNS void
LANGUAGE sql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
    DELETE FROM zat_sesion.sesiones
     WHERE token_hash IN (SELECT token_hash FROM zat_sesion.vinculos
                           WHERE pid = pg_backend_pid() AND inicio = zat_crypto.backend_start())
$$;

-- Voucher numbering and the keys that keep vouchers consistent between workstations.

-- The internal number is the highest plus one, drawn inside the save's transaction. The
-- transaction-scoped lock makes simultaneous saves take turns for the rest of their
-- transaction, so each one reads the number the previous one committed: no duplicates and
-- no gaps from a save that rolled back. The read is a statement of its own after the lock,
-- so it sees what the previous holder committed.
CREATE FUNCTION zat_proximo_id_factura() RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_id integer;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('facturas_cabecera.id_factura', 0));
    SELECT coalesce(max(id_factura), 0) + 1 INTO v_id FROM facturas_cabecera;
    RETURN v_id;
END $$;

-- The lock of one pre-printed series (company, voucher type, letter), held by the print step
-- from reading the last number to storing the next one.
CREATE FUNCTION zat_bloquear_serie(p_empresa integer, p_tipo integer, p_letra integer) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended(format('facturas_serie/%s/%s/%s', p_empresa, p_tipo, p_letra), 0));
    RETURN 1;
END $$;

-- Lines belong to their voucher; the series reads go by company, type, letter and date.
CREATE INDEX IF NOT EXISTS facturas_serie_fecha
    ON facturas_cabecera (id_empresa, id_tipo_documento, id_tipo_factura, fecha_impresa);

-- A voucher is printed once, with a positive number and a print date; a voided one keeps its
-- void date and voider together.
ALTER TABLE facturas_cabecera
    ADD CONSTRAINT facturas_impresa_con_fecha
        CHECK (id_factura_ext >= 0 AND (id_factura_ext = 0 OR fecha_impresa IS NOT NULL)) NOT VALID,
    ADD CONSTRAINT facturas_anulada_con_anulador
        CHECK ((fecha_anulacion IS NULL) = (id_pjf_anulador IS NULL)) NOT VALID;

-- Account movements take their number from one lock held until the saving transaction ends,
-- so two workstations saving at once read the number the other committed: distinct numbers,
-- no gaps from a save that rolled back. The read is a statement of its own after the lock.
CREATE FUNCTION zat_proximo_id_movimiento() RETURNS integer
LANGUAGE plpgsql VOLATILE AS $$
DECLARE
    v_id integer;
BEGIN
    PERFORM pg_advisory_xact_lock(hashtextextended('movimientos.id_movimiento', 0));
    SELECT coalesce(max(id_movimiento), 0) + 1 INTO v_id FROM movimientos;
    RETURN v_id;
END $$;

-- A voided movement keeps its void date and voider together.
ALTER TABLE movimientos
    ADD CONSTRAINT movimientos_anulado CHECK ((fecha_anulado IS NULL) = (id_pjf_anulador IS NULL));

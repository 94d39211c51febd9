-- An article that vouchers name cannot be removed from the article table: voucher lines
-- refer to it (rows written before this check are left unchecked), and its voucher-type links
-- refuse the removal instead of disappearing with it.
ALTER TABLE facturas_detalle
    ADD CONSTRAINT facturas_detalle_item FOREIGN KEY (id_item) REFERENCES items_a_facturar ON DELETE RESTRICT NOT VALID;
ALTER TABLE items_por_tipo_comprobante DROP CONSTRAINT items_por_tipo_comprobante_id_item_fkey;
ALTER TABLE items_por_tipo_comprobante
    ADD CONSTRAINT items_por_tipo_comprobante_id_item_fkey FOREIGN KEY (id_item) REFERENCES items_a_facturar ON DELETE RESTRICT;

-- The places editor looks names up per level, in any case and without surrounding blanks.
CREATE INDEX paises_nombre ON paises (upper(trim(nombre)));
CREATE INDEX provincias_nombre ON provincias (id_pais, upper(trim(nombre)));
CREATE INDEX localidades_nombre ON localidades (id_pais, id_provincia, upper(trim(nombre)));

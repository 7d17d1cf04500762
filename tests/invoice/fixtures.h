/*
 * Builds one filled-in speaker record that the writer, reader and QR tests share, so their
 * expected texts line up.
 */
#pragma once
// Hand-built payload records shared by the invoice tests.
#include "invoice/payload.h"

namespace invoice_test {

inline invoice::SpeakerQRCode speakerRecord() {
  invoice::SpeakerQRCode r;
  r.Name = "Erika Mustermann";
  r.SellerName = r.Name;
  r.IBAN = "DE02120300000000202051";
  r.Number = "MAT-2026-017";
  r.Sum = "174,00 €";
  r.VatLiable = true;
  r.Street = "Hauptstraße 5";
  r.Postcode = "12345";
  r.City = "Musterstadt";
  r.Endpoint = "erika@example.org";
  r.TaxID = "12/345/67890";
  r.InvoiceNumber = r.Number;
  r.ItemName = "Vortrag Mathematik";
  // The same text toItemsString gives for ho at 150 and fk at 24 with 120 km.
  r.Items = "ho:150.00,fk:24.00:120";
  r.ManualKm = true;
  return r;
}

}  // namespace invoice_test

// The DuckDB peer of bench/compare, through its Node binding (bench/instalar-pares.sh):
//   node peer_duckdb.mjs <import|save|save-sync|sort|sort-linha|dedup|empties> <list> [column]   prints the seconds it took
//   node peer_duckdb.mjs exclusion <list> <exclusion file>                 the same
//   node peer_duckdb.mjs versao                                 prints the engine's version
// import: read_csv of the list with every column as text, into a table. save: that table
// written back with COPY ... TO (';', header, quotes where needed); save-sync, the same and the file flushed
// to the disk, as ours is. sort: that table ordered by lower(column) into a new one; sort-linha, ties
// ordered by the lower-cased row, as ours are. dedup: the rows of the first of each number key of the second
// column (the key "Eliminar repetidos" uses: the trimmed cell's digits, the trunk prefix dropped
// and 55 put before a national number, when the cell holds only digits and " ()+-." and at least
// 8 digits; the trimmed, lower-cased cell otherwise), in the list's order. empties: the rows
// whose fourth column holds a character past the space. exclusion: the exclusion file read as one
// column of lines, the rows whose trimmed, lower-cased second column is not among its lower-cased
// lines, ordered by their cells joined by tabs (lower-cased) and rows equal in that once, as ours
// come back. Each result goes into a new table. The table of every operation but import is read
// before the clock starts, as ours is timed on a list already open. The engine uses every core.
import { DuckDBInstance } from '@duckdb/node-api';
import { closeSync, fsyncSync, mkdtempSync, openSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [operacao, lista, colunaTexto, exclusao] = process.argv.slice(2);
const instancia = await DuckDBInstance.create(':memory:');
const conexao = await instancia.connect();
if (operacao === 'versao') {
  const r = await conexao.runAndReadAll('select version()');
  console.log(`duckdb ${r.getRows()[0][0]}`);
  process.exit(0);
}
const aspas = (s) => `'${s.replaceAll("'", "''")}'`;
const leitura = `read_csv(${aspas(lista)}, delim=';', header=true, quote='"', escape='"', all_varchar=true)`;
const cronometrar = async (sql) => {
  const inicio = process.hrtime.bigint();
  await conexao.run(sql);
  return Number(process.hrtime.bigint() - inicio) / 1e9;
};
let segundos;
const pasta = mkdtempSync(join(tmpdir(), 'par-duckdb-'));
try {
  if (operacao === 'import') {
    segundos = await cronometrar(`create table t as select * from ${leitura}`);
  } else {
    await conexao.run(`create table t as select * from ${leitura}`);
    if (operacao === 'save' || operacao === 'save-sync') {
      const saida = join(pasta, 'salva.csv');
      const inicio = process.hrtime.bigint();
      await conexao.run(`copy t to ${aspas(saida)} (header, delimiter ';')`);
      if (operacao === 'save-sync') {
        // Ours is on the disk when "Salvar" ends (the safe write flushes before it renames).
        const f = openSync(saida, 'r');
        fsyncSync(f);
        closeSync(f);
      }
      segundos = Number(process.hrtime.bigint() - inicio) / 1e9;
    } else if (operacao === 'sort' || operacao === 'sort-linha') {
      const colunas = (await conexao.runAndReadAll('select column_name from (describe t)')).getRows().map((r) => r[0]);
      const q = (c) => `"${c.replaceAll('"', '""')}"`;
      const nome = colunas[Number(colunaTexto ?? 0)] ?? colunas[0];
      // sort-linha: rows with equal cells ordered by their whole row, as ours are.
      const desempate = operacao === 'sort-linha'
        ? `, lower(concat_ws(chr(13) || chr(10), ${colunas.map((c) => `coalesce(${q(c)}, '')`).join(', ')}))` : '';
      segundos = await cronometrar(`create table s as select * from t order by lower(${q(nome)})${desempate}`);
    } else if (operacao === 'dedup' || operacao === 'empties' || operacao === 'exclusion') {
      const colunas = (await conexao.runAndReadAll('select column_name from (describe t)')).getRows().map((r) => r[0]);
      const nome = (c) => `"${colunas[c].replaceAll('"', '""')}"`;
      if (operacao === 'dedup') {
        // The trimmed cell and its digits worked out once per row, then the key from them.
        const corte = `case when length(d) between 11 and 14 and d[1] = '0' and d[2] <> '0' then (case when length(d) <= 12 then 1 else 3 end) else 0 end`;
        const chave = `case when regexp_full_match(a, '[0-9 ()+.\\-]*') and length(d) >= 8
            then (case when strpos(a, '+') > 0 then d when length(nacional) in (10, 11) then '55' || nacional else nacional end)
            else lower(a) end`;
        segundos = await cronometrar(`create table s as select * exclude (ordem_, chave_) from
            (select * exclude (a, d, nacional), ${chave} as chave_ from
              (select *, d[${corte} + 1:] as nacional from
                (select *, regexp_replace(a, '[^0-9]', '', 'g') as d from
                  (select *, rowid as ordem_, trim(coalesce(${nome(1)}, '')) as a from t))))
            qualify row_number() over (partition by chave_ order by ordem_) = 1 order by ordem_`);
      } else if (operacao === 'empties') {
        segundos = await cronometrar(`create table s as select * from t
            where not regexp_full_match(coalesce(${nome(3)}, ''), '[\\x00-\\x20]*') order by rowid`);
      } else {
        const fora = `read_csv(${aspas(exclusao)}, header=false, delim=chr(1), quote='', escape='', columns={'linha': 'VARCHAR'}, all_varchar=true)`;
        const linha = `lower(concat_ws(chr(9), ${colunas.map((_, c) => `coalesce(${nome(c)}, '')`).join(', ')}))`;
        segundos = await cronometrar(`create table s as select * exclude (linha_) from
            (select *, ${linha} as linha_ from t
             where lower(trim(coalesce(${nome(1)}, ''))) not in (select lower(linha) from ${fora} where linha is not null))
            qualify row_number() over (partition by linha_ order by linha_) = 1 order by linha_`);
      }
      const ficaram = (await conexao.runAndReadAll('select count(*) from s')).getRows()[0][0];
      console.error(`# duckdb ${operacao}: ficaram=${ficaram}`);
    } else {
      console.error(`operação desconhecida: ${operacao}`);
      process.exit(2);
    }
  }
  const linhas = (await conexao.runAndReadAll('select count(*) from t')).getRows()[0][0];
  console.error(`# duckdb ${operacao}: linhas=${linhas}`);
} finally {
  rmSync(pasta, { recursive: true, force: true });
}
console.log(segundos.toFixed(3));

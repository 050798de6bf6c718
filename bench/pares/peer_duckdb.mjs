// The DuckDB peer of bench/compare, through its Node binding (bench/instalar-pares.sh):
//   node peer_duckdb.mjs <import|save|sort> <list> [column]   prints the seconds it took
//   node peer_duckdb.mjs versao                                 prints the engine's version
// import: read_csv of the list with every column as text, into a table. save: that table
// written back with COPY ... TO (';', header, quotes where needed). sort: that table ordered by
// lower(column) into a new one. The table of save and sort is read before the clock starts, as
// ours is timed on a list already open. The engine uses every core.
import { DuckDBInstance } from '@duckdb/node-api';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [operacao, lista, colunaTexto] = process.argv.slice(2);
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
    if (operacao === 'save') {
      segundos = await cronometrar(`copy t to ${aspas(join(pasta, 'salva.csv'))} (header, delimiter ';')`);
    } else if (operacao === 'sort') {
      const colunas = (await conexao.runAndReadAll('select column_name from (describe t)')).getRows().map((r) => r[0]);
      const nome = colunas[Number(colunaTexto ?? 0)] ?? colunas[0];
      segundos = await cronometrar(`create table s as select * from t order by lower("${nome.replaceAll('"', '""')}")`);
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
